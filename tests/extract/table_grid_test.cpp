#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extract/table_detect.h"
#include "extract/table_html.h"
#include "extract/table_rules.h"

namespace quirelle {
namespace {

using Grid = std::vector<std::vector<std::string>>;

// A span with a width of half an em per byte, size 10.
Span word(std::string text, float x, float y) {
  Span s;
  s.width = float(text.size()) * 5;
  s.text = std::move(text);
  s.x = x;
  s.y = y;
  s.size = 10;
  return s;
}

PathSegment at(SegmentKind kind, float x, float y) {
  PathSegment s;
  s.kind = kind;
  s.points[0] = {x, y};
  return s;
}

void fit_box(VectorPath& p) {
  p.x_min = p.x_max = p.segments[0].points[0].x;
  p.y_min = p.y_max = p.segments[0].points[0].y;
  for (const PathSegment& s : p.segments) {
    if (s.kind == SegmentKind::close) continue;
    p.x_min = std::min(p.x_min, s.points[0].x), p.x_max = std::max(p.x_max, s.points[0].x);
    p.y_min = std::min(p.y_min, s.points[0].y), p.y_max = std::max(p.y_max, s.points[0].y);
  }
}

VectorPath stroke(float x0, float y0, float x1, float y1) {
  VectorPath p;
  p.segments = {at(SegmentKind::move, x0, y0), at(SegmentKind::line, x1, y1)};
  p.stroke = PathStroke{0, 0.5f};
  fit_box(p);
  return p;
}

VectorPath filled(float x0, float y0, float x1, float y1, uint32_t rgb) {
  VectorPath p;
  p.segments = {at(SegmentKind::move, x0, y0), at(SegmentKind::line, x1, y0), at(SegmentKind::line, x1, y1),
                at(SegmentKind::line, x0, y1), PathSegment{SegmentKind::close, {}}};
  p.fill = rgb;
  fit_box(p);
  return p;
}

// Horizontal rules across [x0, x1] at every y, vertical ones over [y_lo, y_hi] at every x.
void add_grid(std::vector<VectorPath>& paths, const std::vector<float>& xs, const std::vector<float>& ys) {
  for (float y : ys) paths.push_back(stroke(xs.front(), y, xs.back(), y));
  for (float x : xs) paths.push_back(stroke(x, ys.back(), x, ys.front()));
}

// Text lines: cells[r][c] at xs[c] on baseline ys[r]; empty cells are skipped.
void add_text(std::vector<Span>& spans, const std::vector<float>& xs, const std::vector<float>& ys, const Grid& cells) {
  for (size_t r = 0; r < cells.size(); ++r) {
    for (size_t c = 0; c < cells[r].size(); ++c) {
      if (!cells[r][c].empty()) spans.push_back(word(cells[r][c], xs[c], ys[r]));
    }
  }
}

std::vector<TableRecord> tables_of(const std::vector<Span>& spans, const std::vector<VectorPath>& paths) {
  return detect_tables(spans, rules_from_paths(paths));
}

TEST(TableRulesTest, RulesFromStrokesBarsAndShading) {
  std::vector<VectorPath> paths = {
      stroke(72, 700, 200, 700), stroke(200.5f, 700.3f, 300, 700.3f),  // two pieces of one rule
      filled(72, 650, 300, 650.8f, 0x000000),                           // a thin bar
      filled(72, 600, 300, 620, 0xD0D0D0),                              // a shaded row: four edges
      filled(0, 0, 612, 792, 0x336699),                                 // a page background
      filled(72, 500, 300, 520, 0xFFFFFF),                              // paper
      stroke(72, 400, 140, 460),                                        // a slanted line
  };
  const PageRules rules = rules_from_paths(paths);
  ASSERT_EQ(rules.horizontal.size(), 4u);
  EXPECT_NEAR(rules.horizontal[0].at, 600, 0.01);
  EXPECT_NEAR(rules.horizontal[2].at, 650.4f, 0.01);
  EXPECT_NEAR(rules.horizontal[3].at, 700.15f, 0.01);
  EXPECT_FLOAT_EQ(rules.horizontal[3].from, 72);
  EXPECT_FLOAT_EQ(rules.horizontal[3].to, 300);
  ASSERT_EQ(rules.vertical.size(), 2u);
  EXPECT_FLOAT_EQ(rules.vertical[0].at, 72);
  EXPECT_FLOAT_EQ(rules.vertical[1].at, 300);
}

TEST(TableGridTest, RuledGridWithASpanningCell) {
  const std::vector<float> xs = {72, 172, 272, 372}, ys = {700, 680, 660, 640, 620};
  std::vector<VectorPath> paths;
  for (float y : ys) paths.push_back(stroke(72, y, 372, y));
  for (float x : {72.0f, 172.0f, 372.0f}) paths.push_back(stroke(x, 620, x, 700));
  paths.push_back(stroke(272, 620, 272, 680));  // left out in the first row: "Group" spans two columns
  std::vector<Span> spans;
  add_text(spans, {80, 180, 280}, {686, 666, 646, 626},
           {{"Name", "", ""}, {"alpha", "1.5", "2.5"}, {"beta", "3.5", "4.5"}, {"gamma", "5.5", "6.5"}});
  spans.push_back(word("Group", 240, 686));
  const std::vector<TableRecord> tables = tables_of(spans, paths);
  ASSERT_EQ(tables.size(), 1u);
  const TableRecord& t = tables[0];
  EXPECT_EQ(t.body, (Grid{{"Name", "Group", ""}, {"alpha", "1.5", "2.5"}, {"beta", "3.5", "4.5"},
                          {"gamma", "5.5", "6.5"}}));
  ASSERT_EQ(t.merged_cells.size(), 1u);
  EXPECT_EQ(t.merged_cells[0].row, 0u);
  EXPECT_EQ(t.merged_cells[0].col, 1u);
  EXPECT_EQ(t.merged_cells[0].rowspan, 1u);
  EXPECT_EQ(t.merged_cells[0].colspan, 2u);
  EXPECT_EQ(render_table(t).substr(0, 55), "<table><tr><th>Name</th><th colspan=\"2\">Group</th></tr>");
  EXPECT_FLOAT_EQ(t.x_min, 72);
  EXPECT_FLOAT_EQ(t.x_max, 372);
}

TEST(TableGridTest, RowSpanFromAMissingRule) {
  const std::vector<float> ys = {700, 680, 660, 640};
  std::vector<VectorPath> paths;
  for (float x : {72.0f, 172.0f, 272.0f}) paths.push_back(stroke(x, 640, x, 700));
  paths.push_back(stroke(72, 700, 272, 700));
  paths.push_back(stroke(72, 680, 272, 680));
  paths.push_back(stroke(172, 660, 272, 660));  // the first column's cell spans the last two rows
  paths.push_back(stroke(72, 640, 272, 640));
  std::vector<Span> spans;
  add_text(spans, {80, 180}, {686, 666, 646}, {{"Item", "Count"}, {"Apples", "12"}, {"", "15"}});
  const std::vector<TableRecord> tables = tables_of(spans, paths);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].body, (Grid{{"Item", "Count"}, {"Apples", "12"}, {"", "15"}}));
  ASSERT_EQ(tables[0].merged_cells.size(), 1u);
  EXPECT_EQ(tables[0].merged_cells[0].rowspan, 2u);
  EXPECT_NE(render_table(tables[0]).find("<td rowspan=\"2\">Apples</td><td>12</td></tr><tr><td>15</td>"),
            std::string::npos);
}

TEST(TableGridTest, RowsRuledAcrossOneColumnRule) {
  // No frame at the sides: row rules and one column rule, left out beside
  // the group labels, which then span both columns.
  std::vector<VectorPath> paths;
  for (float y : {700.0f, 684.0f, 668.0f, 652.0f, 636.0f}) paths.push_back(stroke(72, y, 372, y));
  paths.push_back(stroke(250, 636, 250, 668));
  paths.push_back(stroke(250, 684, 250, 700));
  std::vector<Span> spans;
  add_text(spans, {80, 260}, {689, 673, 657, 641}, {{"Indicator", "Weight"}, {"Effectiveness", ""}, {"Employment", "40"},
                                                   {"Further studies", "15"}});
  const std::vector<TableRecord> tables = tables_of(spans, paths);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].body, (Grid{{"Indicator", "Weight"}, {"Effectiveness", ""}, {"Employment", "40"},
                                  {"Further studies", "15"}}));
  ASSERT_EQ(tables[0].merged_cells.size(), 1u);
  EXPECT_EQ(tables[0].merged_cells[0].row, 1u);
  EXPECT_EQ(tables[0].merged_cells[0].colspan, 2u);
}

TEST(TableGridTest, WrappedCellStaysInItsCell) {
  std::vector<VectorPath> paths;
  add_grid(paths, {72, 172, 372}, {700, 670, 650, 630});
  std::vector<Span> spans;
  add_text(spans, {80, 180}, {686, 656, 636}, {{"alpha", "first line of text"}, {"beta", "short"}, {"gamma", "x"}});
  spans.push_back(word("second line", 180, 676));
  const std::vector<TableRecord> tables = tables_of(spans, paths);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].body, (Grid{{"alpha", "first line of text\nsecond line"}, {"beta", "short"}, {"gamma", "x"}}));
  EXPECT_NE(render_table(tables[0]).find("<th>first line of text <br>second line</th>"), std::string::npos);
}

TEST(TableGridTest, NumbersUnderNumbersAreRowsEvenInOneBand) {
  // Rules every three rows: the band's lines of numbers are rows of their own.
  std::vector<VectorPath> paths;
  add_grid(paths, {72, 172, 272}, {700, 660, 620});
  std::vector<Span> spans;
  add_text(spans, {80, 180}, {688, 676, 664, 648, 636, 624},
           {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", "5"}, {"f", "6"}});
  const std::vector<TableRecord> tables = tables_of(spans, paths);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].body.size(), 6u);
  EXPECT_EQ(tables[0].body[4], (std::vector<std::string>{"e", "5"}));
}

TEST(TableGridTest, BooktabsRulesKeepCaptionAndNoteOutside) {
  std::vector<VectorPath> paths = {stroke(72, 705, 372, 705), stroke(72, 690, 372, 690), stroke(72, 648, 372, 648)};
  std::vector<Span> spans;
  spans.push_back(word("Table 1: Results of the survey", 72, 715));
  add_text(spans, {72, 172, 272}, {694, 678, 666, 654},
           {{"Name", "Value", "Count"}, {"a", "1.5", "12"}, {"b", "2.5", "14"}, {"c", "3.5", "16"}});
  spans.push_back(word("Source: survey", 72, 636));
  const std::vector<TableRecord> tables = tables_of(spans, paths);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].body, (Grid{{"Name", "Value", "Count"}, {"a", "1.5", "12"}, {"b", "2.5", "14"}, {"c", "3.5", "16"}}));
  EXPECT_TRUE(tables[0].header_rows.empty());
  EXPECT_FLOAT_EQ(tables[0].y_top, 694);
  EXPECT_FLOAT_EQ(tables[0].y_bottom, 654);
}

TEST(TableGridTest, ShadedHeaderRowWithoutRules) {
  // One shaded rectangle draws no grid; the text route reads the table and
  // keeps the shaded line as its header.
  std::vector<VectorPath> paths = {filled(70, 689, 374, 703, 0xD0D0D0)};
  std::vector<Span> spans;
  add_text(spans, {72, 172, 272}, {692, 676, 664, 652},
           {{"Name", "Value", "Count"}, {"a", "1.5", "12"}, {"b", "2.5", "14"}, {"c", "3.5", "16"}});
  const std::vector<TableRecord> tables = tables_of(spans, paths);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].body.back(), (std::vector<std::string>{"c", "3.5", "16"}));
  EXPECT_NE(render_table(tables[0]).find("<th>Name</th><th>Value</th><th>Count</th>"), std::string::npos);
}

TEST(TableGridTest, TwoTablesSideBySideStayTwo) {
  std::vector<VectorPath> paths;
  add_grid(paths, {72, 132, 192}, {700, 685, 670, 655});
  add_grid(paths, {232, 292, 352}, {700, 685, 670, 655});
  std::vector<Span> spans;
  add_text(spans, {76, 136}, {690, 675, 660}, {{"Left", "1"}, {"a", "2"}, {"b", "3"}});
  add_text(spans, {236, 296}, {690, 675, 660}, {{"Right", "4"}, {"c", "5"}, {"d", "6"}});
  const std::vector<TableRecord> tables = tables_of(spans, paths);
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0].body.front().front(), "Left");
  EXPECT_EQ(tables[1].body.front().front(), "Right");
  EXPECT_LT(tables[0].x_max, tables[1].x_min);
}

// A statement whose sum rules run over its number columns only: the labels
// beside them, led to the figures by dot leaders, are the rows' first cells,
// and each line is a row even though the rules group several.
TEST(TableGridTest, SumRulesOverTheNumbersOnly) {
  std::vector<VectorPath> paths = {stroke(200, 703, 300, 703), stroke(200, 655, 300, 655), stroke(200, 631, 300, 631), stroke(200, 618, 300, 618)};
  std::vector<Span> spans;
  add_text(spans, {215, 262}, {694, 682, 670, 646, 622}, {{"699", "709"}, {"600", "610"}, {"1,299", "1,319"},
                                                          {"230", "223"}, {"1,529", "1,542"}});
  for (const auto& [label, y] : std::vector<std::pair<std::string, float>>{
           {"Defense ..................", 694}, {"Non-defense ..............", 682}, {"Subtotal .................", 670},
           {"Mandatory programs:", 658}, {"Net interest .............", 646}, {"Total ....................", 622}}) {
    Span s = word(label, 72, y);
    s.width = label.front() == 'M' ? 95 : 126;  // leaders end 2 points short of the rules
    spans.push_back(s);
  }
  // Prose in the next column stays out.
  spans.push_back(word("text of the next column", 320, 682));
  const std::vector<TableRecord> tables = tables_of(spans, paths);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].body, (Grid{{"Defense ..................", "699", "709"},
                                  {"Non-defense ..............", "600", "610"},
                                  {"Subtotal .................", "1,299", "1,319"},
                                  {"Mandatory programs:", "", ""},
                                  {"Net interest .............", "230", "223"},
                                  {"Total ....................", "1,529", "1,542"}}));
  EXPECT_FLOAT_EQ(tables[0].x_min, 72);
  EXPECT_FLOAT_EQ(tables[0].x_max, 300);
}

// Booktabs rules whose numbers overhang their end a little still draw the
// rows: a label wrapped onto a second line of its band stays in its cell.
TEST(TableGridTest, NumbersOverhangingTheRulesKeepTheirRows) {
  std::vector<VectorPath> paths = {stroke(72, 700, 300, 700), stroke(72, 685, 300, 685), stroke(72, 660, 300, 660),
                                   stroke(72, 645, 300, 645)};
  std::vector<Span> spans;
  add_text(spans, {72, 280.5f}, {690, 676, 667, 650}, {{"Name", "Value"}, {"long label", "12.5"}, {"continued", ""},
                                                       {"c", "3.5"}});
  const std::vector<TableRecord> tables = tables_of(spans, paths);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].body, (Grid{{"Name", "Value"}, {"long label\ncontinued", "12.5"}, {"c", "3.5"}}));
  EXPECT_FLOAT_EQ(tables[0].x_max, 300);
}

TEST(TableGridTest, FramesThatHoldNoTable) {
  struct Case {
    const char* what;
    std::vector<VectorPath> paths;
    std::vector<Span> spans;
  };
  std::vector<Case> cases;
  {
    // A bordered box around a paragraph.
    Case c{"box of prose", {}, {}};
    add_grid(c.paths, {60, 400}, {720, 640});
    for (int i = 0; i < 4; ++i) {
      c.spans.push_back(word("This paragraph sits in a bordered box and reads as", 72, 700 - 14 * float(i)));
    }
    cases.push_back(c);
  }
  {
    // Chart gridlines with a label or two.
    Case c{"chart grid", {}, {}};
    add_grid(c.paths, {72, 122, 172, 222, 272}, {700, 660, 620, 580});
    c.spans.push_back(word("10", 76, 690));
    c.spans.push_back(word("20", 76, 650));
    cases.push_back(c);
  }
  {
    // A shape of a diagram with a line through it, and a label on two
    // lines beside the line: no row holds text in two cells.
    Case c{"labelled shape", {}, {}};
    add_grid(c.paths, {401, 416, 431}, {567, 543});
    c.spans.push_back(word("loop", 403, 556));
    c.spans.push_back(word("edge", 403, 547));
    cases.push_back(c);
  }
  for (const Case& c : cases) EXPECT_TRUE(tables_of(c.spans, c.paths).empty()) << c.what;
}

// A state diagram between the rules that set a figure apart: its labels,
// each in a drawn box, line up in rows and columns, but the rules draw no
// table of them (the page renderer leaves such labels to the drawing).
TEST(TableGridTest, RulesAroundADiagramDrawNoTable) {
  std::vector<VectorPath> paths = {stroke(72, 720, 372, 720), stroke(72, 560, 372, 560)};
  std::vector<Span> spans;
  const Grid labels = {{"Interpret", "Monitor", "Record"}, {"Compile", "Enter", "Leave"},
                       {"Execute", "Abort", "Finish"}, {"Blacklist", "Exit", "Trace"}};
  for (size_t r = 0; r < labels.size(); ++r) {
    const float y = 700 - 40 * float(r);
    for (size_t col = 0; col < labels[r].size(); ++col) {
      const float x = 80 + 100 * float(col);
      add_grid(paths, {x - 4, x + 54}, {y + 12, y - 6});
      spans.push_back(word(labels[r][col], x, y));
    }
  }
  std::vector<bool> used;
  EXPECT_TRUE(ruled_tables(spans, rules_from_paths(paths), used).empty());
}

}  // namespace
}  // namespace quirelle
