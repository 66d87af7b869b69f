#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/test_document.h"
#include "img/collect_paths.h"
#include "img/figures.h"

namespace quirelle {
namespace {

using namespace test;

std::vector<VectorPath> paths_of(const std::string& content) {
  const Document doc;
  std::vector<VectorPath> out;
  collect_paths(doc, decode_operations(content), {}, {}, PaintState{}, out, 0);
  return out;
}

// A bar chart with its base at `base`: `bars` bars 10 wide and 60 tall
// from x 100, 20 apart (100 x 60 for five bars), and optionally an axis.
std::string bar_chart(float base, int bars, bool axis) {
  std::string content;
  for (int i = 0; i < bars; ++i)
    content += std::to_string(100 + 20 * i) + " " + std::to_string(base) + " 10 60 re f\n";
  if (axis) content += "100 " + std::to_string(base) + " m 190 " + std::to_string(base) + " l S\n";
  return content;
}

TEST(FigureSelectionTest, paths_and_size_thresholds) {
  const struct {
    std::string content;
    size_t figures;
  } cases[] = {
      {bar_chart(500, 5, false), 0},  // five bars
      {bar_chart(500, 5, true), 1},   // six paths, 90 x 60
      {bar_chart(500, 6, false), 1},
      {"100 500 m 171 500 l S 100 500 10 54 re f 120 500 10 54 re f 140 500 10 54 re f 160 500 10 54 re f "
       "161 500 10 54 re f", 0},  // 71 wide
      {"100 500 m 172 500 l S 100 500 10 54 re f 120 500 10 54 re f 140 500 10 54 re f 160 500 10 54 re f "
       "162 500 10 54 re f", 1},  // exactly 72 x 54
      {"100 500 m 172 500 l S 100 500 10 53 re f 120 500 10 53 re f 140 500 10 53 re f 160 500 10 53 re f "
       "162 500 10 53 re f", 0},  // 53 tall
  };
  for (const auto& c : cases) EXPECT_EQ(select_figures(paths_of(c.content)).size(), c.figures) << c.content;
}

TEST(FigureSelectionTest, page_frames_are_dropped) {
  // A white background first, then a chart; the background is numbered but
  // neither joins nor widens the figure.
  const auto figures = select_figures(paths_of("1 g 0 0 612 792 re f 0 g\n" + bar_chart(500, 5, true)));
  ASSERT_EQ(figures.size(), 1u);
  const FigureRegion& f = figures[0];
  ASSERT_EQ(f.paths.size(), 6u);
  EXPECT_EQ(f.paths.front().order, 1u);
  EXPECT_EQ(f.paths.back().order, 6u);
  EXPECT_FLOAT_EQ(f.left, 100);
  EXPECT_FLOAT_EQ(f.right, 190);
  EXPECT_FLOAT_EQ(f.bottom, 500);
  EXPECT_FLOAT_EQ(f.top, 560);
  // Large paths with many segments, or only 400 wide, are kept.
  EXPECT_EQ(select_figures(paths_of("0 0 m 612 0 l 612 792 l 0 792 l 0 0 l 1 1 l S\n" + bar_chart(500, 5, false)))
                .size(),
            1u);
  EXPECT_EQ(select_figures(paths_of("0 0 400 792 re f\n" + bar_chart(500, 5, false))).size(), 1u);
}

TEST(FigureSelectionTest, charts_apart_vertically) {
  const struct {
    float gap;
    size_t figures;
  } cases[] = {{30, 2}, {25, 2}, {24, 1}, {20, 1}};
  for (const auto& c : cases) {
    // The lower chart spans 300 to 360; the upper starts gap above it.
    const auto figures = select_figures(paths_of(bar_chart(360 + c.gap, 5, true) + bar_chart(300, 5, true)));
    ASSERT_EQ(figures.size(), c.figures) << c.gap;
    EXPECT_FLOAT_EQ(figures[0].top, 420 + c.gap) << c.gap;
    if (c.figures == 2) EXPECT_FLOAT_EQ(figures[1].top, 360);
    if (c.figures == 1) EXPECT_EQ(figures[0].paths.size(), 12u);
  }
}

TEST(FigureSelectionTest, figure_paths_keep_drawing_order) {
  // Drawn bottom up; the figure lists them as drawn.
  const auto figures = select_figures(
      paths_of("100 500 10 10 re f 100 510 10 10 re f 100 520 10 10 re f 100 530 10 10 re f "
               "100 540 10 10 re f 100 550 100 10 re f"));
  ASSERT_EQ(figures.size(), 1u);
  for (size_t i = 0; i < figures[0].paths.size(); ++i) EXPECT_EQ(figures[0].paths[i].order, i);
}

// One word per line, from y `top` down `lines` lines 14 apart, x 280 to 320.
std::vector<TextMark> text_lines(float top, int lines) {
  std::vector<TextMark> text;
  for (int i = 0; i < lines; ++i) text.push_back({280, 320, top - 14 * float(i)});
  return text;
}

// A white box behind each of ten lines of text, 14 apart from y 700 down.
std::string boxes_behind_lines() {
  std::string content = "1 g\n";
  for (int i = 0; i < 10; ++i) content += "72 " + std::to_string(694 - 14 * i) + " 460 12 re f\n";
  return content;
}

TEST(FigureSelectionTest, backgrounds_and_frames_of_text_make_no_figure) {
  // A grid of 5 rules down and 4 across (a table 400 x 80 from (100, 600)),
  // its header row shaded.
  std::string table = "0.8 g 100 664 400 16 re f 0 g\n";
  for (int i = 0; i < 5; ++i) table += "100 " + std::to_string(600 + 20 * i) + " m 500 " + std::to_string(600 + 20 * i) + " l S\n";
  for (int i = 0; i < 4; ++i) table += std::to_string(100 + 133 * i) + " 600 m " + std::to_string(100 + 133 * i) + " 680 l S\n";
  std::vector<TextMark> cells;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 3; ++col) cells.push_back({150 + 133 * float(col), 170 + 133 * float(col), 610 + 20 * float(row)});
  // Crop marks of an A5 page on A4 around its outline, with a rule under the
  // running head and one over the foot.
  std::string crops = "100 150 m 100 700 l 520 700 l 520 150 l h S 120 680 m 500 680 l S 120 170 m 500 170 l S\n";
  for (float x : {100.0f, 520.0f})
    for (float y : {150.0f, 700.0f}) {
      const float out_x = x < 300 ? -25 : 5, out_y = y < 400 ? -25 : 5;
      crops += std::to_string(x + out_x) + " " + std::to_string(y) + " m " + std::to_string(x + out_x + 20) + " " +
               std::to_string(y) + " l S " + std::to_string(x) + " " + std::to_string(y + out_y) + " m " +
               std::to_string(x) + " " + std::to_string(y + out_y + 20) + " l S\n";
    }
  // A shaded paragraph in a border of four thin rectangles, with three
  // bullet discs drawn as curves before its lines.
  std::string shaded = "0.9 g 72 400 468 100 re f 0 g 72 500 468 1 re f 72 399 468 1 re f 72 400 1 100 re f "
                       "539 400 1 100 re f\n";
  for (int i = 0; i < 3; ++i) {
    const std::string y = std::to_string(480 - 14 * i);
    shaded += "80 " + y + " m 80 " + y + " 84 " + y + " 84 " + y + " c 84 " + y + " 80 " + y + " 80 " + y +
              " c f\n";
  }
  const struct {
    const char* what;
    std::string content;
    std::vector<TextMark> text;
    size_t figures;
  } cases[] = {
      {"white boxes behind lines", boxes_behind_lines(), text_lines(700, 10), 0},
      {"the same boxes without text are a drawing", boxes_behind_lines(), {}, 1},
      {"ruled table with a shaded header", table, cells, 0},
      {"crop marks, page outline and rules", crops, text_lines(650, 30), 0},
      {"shaded paragraph with a border and bullets", shaded, text_lines(485, 7), 0},
      {"a chart next to a shaded paragraph", shaded + bar_chart(200, 5, true), text_lines(485, 7), 1},
  };
  for (const auto& c : cases) {
    const auto figures = select_figures(paths_of(c.content), c.text);
    EXPECT_EQ(figures.size(), c.figures) << c.what;
  }
}

TEST(FigureSelectionTest, roles_of_paths) {
  const auto paths = paths_of(
      "100 100 50 20 re f\n"                            // an empty box
      "100 200 50 20 re f\n"                            // a box with text in it
      "150 200 50 20 re S\n"                            // an empty cell beside it
      "100 300 m 300 300 l S\n"                         // a rule
      "100 400 m 150 450 l 200 400 l S\n"               // slanted lines
      "100 500 m 100 520 130 540 150 500 c S\n"         // a curve inside its box
      "100 600 m 190 600 l 200 610 200 610 200 620 c 200 650 l 100 650 l h f\n");  // a rounded box
  // A word in the second box, and one written across the first.
  const std::vector<TextMark> text = {{110, 140, 210}, {90, 160, 110}};
  EXPECT_EQ(path_roles(paths, text),
            (std::vector<PathRole>{PathRole::box, PathRole::text_frame, PathRole::text_frame, PathRole::rule,
                                   PathRole::drawing, PathRole::drawing, PathRole::box}));
}

TEST(FigureSelectionTest, charts_side_by_side_are_two_figures) {
  std::string right;
  for (int i = 0; i < 6; ++i) right += std::to_string(400 + 20 * i) + " 500 10 60 re f\n";
  EXPECT_EQ(select_figures(paths_of(bar_chart(500, 5, true) + right)).size(), 2u);
}

TEST(FigureImageTest, images_mostly_inside_a_figure_join_it) {
  auto image = [](float left, float bottom, float right, float top) {
    ImagePlacement p;
    p.left = left, p.bottom = bottom, p.right = right, p.top = top;
    return p;
  };
  std::vector<FigureRegion> figures = {FigureRegion{{}, 560, 500, 100, 190}, FigureRegion{{}, 360, 300, 100, 190}};
  const std::vector<ImagePlacement> images = {
      image(120, 510, 150, 550),      // inside the first
      image(175, 300, 205, 340),      // a shadow sticking out right of the second: half inside
      image(182.5f, 500, 212.5f, 540),  // a quarter inside the first
      image(0, 0, 612, 792),          // a page behind both
      image(150, 400, 180, 440),      // between them
      image(NAN, 510, 140, 550),
      image(120, 510, 120, 550),  // flat
      // Too small to stand alone: a bar rising far above the first joins it
      // on any overlap; one between them joins nothing.
      image(185, 520, 195, 600),
      image(150, 420, 160, 440),
  };
  EXPECT_EQ(join_images(figures, images),
            (std::vector<bool>{true, true, false, false, false, false, false, true, false}));
  EXPECT_EQ(figures[0].images, (std::vector<uint32_t>{0, 7}));
  EXPECT_EQ(figures[1].images, (std::vector<uint32_t>{1}));
  // A figure grows to hold its images.
  EXPECT_FLOAT_EQ(figures[0].right, 195);
  EXPECT_FLOAT_EQ(figures[0].top, 600);
  EXPECT_FLOAT_EQ(figures[1].right, 205);
  EXPECT_FLOAT_EQ(figures[1].bottom, 300);
}

TEST(FigureLabelTest, labels_near_the_box) {
  const FigureRegion figure{{}, 560, 500, 100, 190};
  auto span = [](float x, float y, float width, float size) {
    Span s;
    s.text = "t";
    s.x = x;
    s.y = y;
    s.width = width;
    s.size = size;
    return s;
  };
  const std::vector<Span> spans = {
      span(120, 530, 10, 10),  // inside
      span(70, 470, 10, 10),   // centre (75, 475): left by 25
      span(71, 471, 10, 10),   // centre (76, 476): within 24 on both axes
      span(200, 580, 20, 8),   // centre (210, 584): right by 20, above by 24
      span(205, 585, 20, 8),   // centre (215, 589): above by 29
      span(150, 590, 0, 2),    // centre (150, 591): above by 31
      span(NAN, 530, 10, 10),
  };
  const auto labels = figure_labels(figure, spans);
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_FLOAT_EQ(labels[0].x, 120);
  EXPECT_FLOAT_EQ(labels[1].x, 71);
  EXPECT_FLOAT_EQ(labels[2].x, 200);
  // A span between two figures is drawn in both.
  const FigureRegion lower{{}, 460, 400, 100, 190};
  const std::vector<Span> between = {span(140, 475, 10, 10)};
  EXPECT_EQ(figure_labels(figure, between).size(), 1u);
  EXPECT_EQ(figure_labels(lower, between).size(), 1u);
}

TEST(FigurePageWidthTest, media_box_then_crop_box) {
  Document doc;
  put(doc, 7, array({make_integer(10), make_integer(0), make_real(595.5f), make_integer(842)}));
  auto width = [&](Entries entries) {
    const Object page = dict(std::move(entries));
    return figure_page_width(doc, dict_of(page));
  };
  auto box = [](float x0, float x1) {
    return array({make_real(x0), make_integer(0), make_real(x1), make_integer(100)});
  };
  EXPECT_FLOAT_EQ(width({{"MediaBox", ref(7)}}), 585.5f);
  EXPECT_FLOAT_EQ(width({{"MediaBox", box(500, 0)}}), 500);
  EXPECT_FLOAT_EQ(width({{"MediaBox", box(0, 1)}, {"CropBox", box(0, 300)}}), 300);
  EXPECT_FLOAT_EQ(width({{"MediaBox", box(0, 1)}}), 612);
  EXPECT_FLOAT_EQ(width({{"MediaBox", array({make_integer(0), make_integer(0), make_integer(300)})}}), 612);
  EXPECT_FLOAT_EQ(width({}), 612);
}

}  // namespace
}  // namespace quirelle
