/*
 * Checks the SVG and HTML written for a figure. Paths are shifted so the figure's left and top
 * become the origin, with y flipped to run downward. Images go beneath the paths and labels become
 * text elements. The view box wraps everything with a margin of 4, and the CSS width is a
 * percentage of two thirds of the page width. When a figure is left out, figure_labels_html keeps
 * its labels as lines of a paragraph.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "support/test_document.h"
#include "img/collect_paths.h"
#include "img/figures.h"
#include "img/svg_writer.h"

namespace quirelle {
namespace {

// The paths of `content` as one figure with the given box.
FigureRegion figure_of(const std::string& content, float left, float top, float right, float bottom) {
  const Document doc;
  // The braces fill paths, then top, bottom, left and right, an order unlike the parameters';
  // paths are collected straight into the figure at depth 0.
  FigureRegion figure{{}, top, bottom, left, right};
  collect_paths(doc, decode_operations(content), {}, {}, PaintState{}, figure.paths, 0);
  return figure;
}

Span label(std::string text, float x, float y, float size, float width, float angle = 0) {
  Span s;
  s.text = std::move(text);
  s.x = x;
  s.y = y;
  s.size = size;
  s.width = width;
  s.angle = angle;
  return s;
}

// Every figure_svg result starts with this prefix, followed by the view box numbers.
const std::string svg_start = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"";

// With left 100 and top 560, a point (x, y) maps to (x - 100, 560 - y), so corner (100, 500)
// becomes (0, 60). Content spanning x -28..90 and y 0..82 widens by 4 to the view box, and 126 /
// (612 x 2/3) gives 30.88%.
TEST(SvgWriterTest, paths_and_labels) {
  FigureRegion figure =
      figure_of("1 0 0 rg 100 500 10 60 re f 0 w 0 0 1 RG 100 500 m 190 500 l S", 100, 560, 190, 500);
  ASSERT_EQ(figure.paths.size(), 2u);
  figure.paths[0].fill_alpha = 0.5f;
  Span bold = label("A&B", 100, 480, 10, 20);
  bold.bold = true;
  Span turned = label("up", 80, 510, 10, 30, std::numbers::pi_v<float> / 2);
  turned.italic = true;
  // The NaN-placed label is left out; the quarter-turn angle is written as rotate(-90) about the
  // anchor because SVG y runs downward.
  const std::vector<Span> labels = {bold, turned, label("gone", NAN, 500, 10, 10)};
  // Paths span x 0..90, y 0..60 when flipped; the bold label's box reaches
  // y 82 (2 below its baseline at 80), the turned one x -28 (8 left of -20).
  EXPECT_EQ(figure_svg(figure, labels, 612),
            svg_start +
                "-32 -4 126 90\" style=\"display:block;width:30.88%;height:auto;margin:0 auto\" "
                "font-family=\"sans-serif\" fill=\"#000\">"
                "<path d=\"M0 60L10 60L10 0L0 0Z\" fill=\"#ff0000\" fill-opacity=\"0.5\"/>"
                "<path d=\"M0 60L90 60\" fill=\"none\" stroke=\"#0000ff\" stroke-width=\"0.3\"/>"
                "<text x=\"0\" y=\"80\" font-size=\"10\" font-weight=\"bold\">A&amp;B</text>"
                "<text x=\"-20\" y=\"50\" font-size=\"10\" font-style=\"italic\" "
                "transform=\"rotate(-90 -20 50)\">up</text>"
                "</svg>");
}

TEST(SvgWriterTest, images_under_the_paths) {
  const FigureRegion figure = figure_of("0 w 0 0 1 RG 100 500 m 190 500 l S", 100, 560, 190, 500);
  // Image matrices map the unit square. The upright one covers x 110..130 and y 520..550, becoming
  // x 10, y 560 - 550 = 10, 20 by 30. For the turned one, x = -30v + 180 and y = 20u + 510 become
  // 50 + 30(1 - v) and 50 - 20u, hence matrix(0 -20 30 0 50 50). The flat one has determinant 20 x
  // 20 - 40 x 10 = 0.
  const std::vector<FigureImage> images = {
      {"data:a", {20, 0, 0, 30, 110, 520}},     // upright: its box
      {"data:b", {0, 20, -30, 0, 180, 510}},    // turned a quarter: a matrix
      {"data:c", {NAN, 0, 0, 30, 110, 520}},    // left out
      {"data:d", {20, 40, 10, 20, 110, 520}},   // flat
  };
  const std::string svg = figure_svg(figure, {}, 612, images);
  // Cuts off the opening svg tag so the body compares without the view box or style.
  const std::string body = svg.substr(svg.find('>') + 1);
  EXPECT_EQ(body,
            "<image href=\"data:a\" x=\"10\" y=\"10\" width=\"20\" height=\"30\" preserveAspectRatio=\"none\"/>"
            "<image href=\"data:b\" width=\"1\" height=\"1\" preserveAspectRatio=\"none\" "
            "transform=\"matrix(0 -20 30 0 50 50)\"/>"
            "<path d=\"M0 60L90 60\" fill=\"none\" stroke=\"#0000ff\" stroke-width=\"0.3\"/></svg>");
  // The view holds the images: the turned one reaches x 50..80, y 30..50
  // flipped, the upright one y 10..40 above the line at 60.
  EXPECT_NE(svg.find("viewBox=\"-4 6 98 58\""), std::string::npos) << svg;
}

TEST(SvgWriterTest, curves_opacities_and_widths) {
  FigureRegion figure = figure_of("0.5 g 2 w 10 10 m 20 30 40 50 60 10 c b", 10, 50, 60, 10);
  figure.paths[0].fill_alpha = 0.25f;
  figure.paths[0].stroke_alpha = 0.998f;
  // (10, 10) becomes (0, 40) and control (40, 50) becomes (30, 0); b closes with Z. The stroke
  // keeps default black, and 0.998 rounds to 1 under two-decimal formatting. The 58-wide view
  // gives 58 / 408 = 14.22%.
  EXPECT_EQ(figure_svg(figure, {}, 612),
            svg_start +
                "-4 -4 58 48\" style=\"display:block;width:14.22%;height:auto;margin:0 auto\" "
                "font-family=\"sans-serif\" fill=\"#000\">"
                "<path d=\"M0 40C10 20 30 0 50 40Z\" fill=\"#808080\" fill-opacity=\"0.25\" stroke=\"#000000\" "
                "stroke-width=\"2\" stroke-opacity=\"1\"/></svg>");
}

// Each figure is a line from 0 to right, so the view is right + 8 wide. The percentage is that
// width over two thirds of the page width, clamped to 10..100, with 612 used for a page width of 0
// or NaN. For example, 204 / (408 x 2/3) = 75.
TEST(SvgWriterTest, width_percentage) {
  const struct {
    float right;
    float page_width;
    const char* percent;
  } cases[] = {
      {10, 612, "10"},       // 18 wide: 4.41 % clamps to 10
      {400, 612, "100"},     // 408 wide: 100 %
      {196, 612, "50"},      // 204 wide
      {196, 0, "50"},        // no page width: 612
      {196, NAN, "50"},
      {196, 408, "75"},
  };
  for (const auto& c : cases) {
    const FigureRegion figure = figure_of("0 0 m " + std::to_string(int(c.right)) + " 0 l S", 0, 0, c.right, 0);
    const std::string svg = figure_svg(figure, {}, c.page_width);
    EXPECT_NE(svg.find(std::string("width:") + c.percent + "%;"), std::string::npos) << svg;
  }
}

TEST(SvgWriterTest, label_width_estimated_from_characters) {
  // No advance width: 0.5 em per character, so "abcd" at size 10 covers x
  // 0..20; its baseline at flipped y 20 puts the box at y 12..22.
  const FigureRegion figure = figure_of("0 0 m 10 0 l S", 0, 0, 10, 0);
  const std::vector<Span> labels = {label("abcd", 0, -20, 10, 0)};
  EXPECT_EQ(figure_svg(figure, labels, 612).rfind(svg_start + "-4 -4 28 30\" style=", 0), 0u);
}

}  // namespace
}  // namespace quirelle

namespace quirelle {
namespace {

// Labels on one baseline, 491 joining 490, read left to right, and lines run from the highest
// baseline down, joined by br. Text is HTML-escaped, labels at a NaN place are skipped, and no
// labels give an empty string.
TEST(VectorSvgTest, FigureLeftOutKeepsItsLabelsAsLines) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<Span> labels;
    std::string html;
  };
  const std::vector<Case> cases = {
      {"no labels, no paragraph", {}, ""},
      {"one baseline reads from the left",
       {label("2012", 160, 490, 7, 14), label("2010", 80, 490, 7, 14), label("2011", 120, 491, 7, 14)},
       "<p>2010 2011 2012</p>"},
      {"baselines from the top, text escaped",
       {label("Year", 120, 470, 8, 16), label("Rain & snow", 40, 600, 8, 40), label("<mm>", 100, 600, 8, 20)},
       "<p>Rain &amp; snow &lt;mm&gt;<br>Year</p>"},
      {"a label at no finite place is left out", {label("x", nan, 10, 8, 4), label("kept", 0, 10, 8, 16)},
       "<p>kept</p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(figure_labels_html(c.labels), c.html);
  }
}

}  // namespace
}  // namespace quirelle
