/*
 * Checks how content-stream operators become painted vector paths. It covers fill and stroke
 * colours, line widths, and alpha from named graphics states. It covers subpaths built under the
 * current matrix, with a box that includes control points. It also covers clipping, and form
 * XObjects walked to a bounded depth and size. Each case decodes a content string, runs
 * collect_paths from a default PaintState and inspects the VectorPath list it fills. The SVG
 * number formatter and the colour conversions are checked alongside.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/test_document.h"
#include "img/collect_paths.h"
#include "img/svg_number.h"

namespace quirelle {
namespace {

using namespace test;

// Object numbers for test objects: forms take 40 and the numbers after it, one per chain link, and
// the ExtGState dictionary sits at 50.
constexpr uint32_t first_form = 40;
constexpr uint32_t half_alpha_state = 50;

// Decodes one content string and walks it with a fresh default PaintState; depth lets a test start
// as if already nested inside forms.
std::vector<VectorPath> paths_of(const Document& doc, const std::string& content, const XObjectMap& xobjects = {},
                                 const AlphaMap& alphas = {}, int depth = 0) {
  std::vector<VectorPath> out;
  collect_paths(doc, decode_operations(content), xobjects, alphas, PaintState{}, out, depth);
  return out;
}

// Numbers round to two decimals with trailing zeros and a bare point dropped. Anything that rounds
// to zero, including -0.004 and -0.0, prints 0, as do NaN and both infinities. Exact halves such
// as 0.125 and 0.375 go to the even digit, giving 0.12 and 0.38.
TEST(SvgNumberTest, format_number_cases) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {2.0f, "2"},     {0.5f, "0.5"},    {1.5f, "1.5"},       {0.25f, "0.25"},   {1.239f, "1.24"},
      {-0.001f, "0"},  {-0.004f, "0"},   {-0.006f, "-0.01"},  {0.0f, "0"},       {-0.0f, "0"},
      {100.0f, "100"}, {10.1f, "10.1"},  {-12.345f, "-12.35"}, {0.125f, "0.12"}, {0.375f, "0.38"},
      {1e6f, "1000000"}, {NAN, "0"},     {INFINITY, "0"},     {-INFINITY, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_number(c.value), c.text) << c.value;
  // The largest floats stay positional: 3.4e38 prints as its 39 integer digits rather than an
  // exponent.
  EXPECT_EQ(format_number(3.4e38f).size(), 39u);
}

// Results pack red, green and blue as 0xRRGGBB; each CMYK channel is 255 x (1 - colourant) x (1 -
// k), rounded.
TEST(VectorColourTest, conversions) {
  EXPECT_EQ(cmyk_to_rgb(0, 0, 0, 0), 0xffffffu);
  EXPECT_EQ(cmyk_to_rgb(0, 0, 0, 1), 0x000000u);
  EXPECT_EQ(cmyk_to_rgb(1, 0, 0, 0), 0x00ffffu);
  EXPECT_EQ(cmyk_to_rgb(0, 1, 1, 0), 0xff0000u);
  EXPECT_EQ(cmyk_to_rgb(0, 0, 0, 0.5f), 0x808080u);  // 127.5 rounds away from zero
  EXPECT_EQ(cmyk_to_rgb(0.2f, 0.4f, 0.6f, 0.1f), 0xb88a5cu);  // 183.6 137.7 91.8
  EXPECT_EQ(cmyk_to_rgb(-1, 2, NAN, 0), 0xff00ffu);  // clamped, NaN counts as 0
  EXPECT_EQ(grey_to_rgb(0.5f), 0x808080u);
  // Grey values above 1 clamp to white.
  EXPECT_EQ(grey_to_rgb(7), 0xffffffu);
  // 0.2 x 255 = 51, which is 0x33 in the blue byte.
  EXPECT_EQ(rgb_to_rgb(1, 0, 0.2f), 0xff0033u);
}

// The fill defaults to black and is reported only for filling operators, the stroke only for
// stroking ones. sc/scn and SC/SCN pick grey, RGB or CMYK by their numbers (one, three, four). Two
// numbers or too few operands leave the colour as it was.
TEST(VectorPathTest, colour_operators) {
  const Document doc;
  const struct {
    const char* content;
    std::optional<uint32_t> fill;
    std::optional<uint32_t> stroke;
  } cases[] = {
      {"0 0 m 1 1 l f", 0x000000u, std::nullopt},
      {"0.5 g 0 0 m 1 1 l f", 0x808080u, std::nullopt},
      {"1 0 0 rg 0 0 1 RG 0 0 m 1 1 l B", 0xff0000u, 0x0000ffu},
      {"0 0 0 1 k 1 0 0 0 K 0 0 m 1 1 l b*", 0x000000u, 0x00ffffu},
      {"1 G 0 0 m 1 1 l S", std::nullopt, 0xffffffu},
      {"0 1 0 sc 0 0 m 1 1 l f", 0x00ff00u, std::nullopt},
      {"0 0 0 1 SCN 0 0 m 1 1 l s", std::nullopt, 0x000000u},
      {"1 0 0 rg 0.5 /P1 scn 0 0 m 1 1 l f", 0x808080u, std::nullopt},  // leading number is grey
      {"1 0 0 rg 0.5 0.5 scn 0 0 m 1 1 l f", 0xff0000u, std::nullopt},  // two numbers: unchanged
      {"1 0 0 rg /P1 scn 0 0 m 1 1 l f", 0xff0000u, std::nullopt},
      {"1 0 0 rg rg 0 0 m 1 1 l f*", 0xff0000u, std::nullopt},  // too few operands
      {"q 1 0 0 rg Q 0 0 m 1 1 l F", 0x000000u, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto paths = paths_of(doc, c.content);
    // Every case paints exactly one path, so any other count means a painting operator was missed
    // or doubled.
    ASSERT_EQ(paths.size(), 1u) << c.content;
    EXPECT_EQ(paths[0].fill, c.fill) << c.content;
    EXPECT_EQ(paths[0].stroke.has_value(), c.stroke.has_value()) << c.content;
    // Only the stroke's rgb is compared, and only when both sides have a stroke; presence was
    // checked on the line above.
    if (c.stroke && paths[0].stroke) EXPECT_EQ(paths[0].stroke->rgb, *c.stroke) << c.content;
  }
}

TEST(VectorPathTest, segments_and_box) {
  const Document doc;
  // The matrix maps (x, y) to (2x + 10, 2y + 20), so (1, 1) lands at (12, 22); v and y supply
  // their implied control points before the transform.
  auto paths = paths_of(doc, "2 0 0 2 10 20 cm 1 1 m 2 1 l 3 4 5 6 7 1 c 8 9 10 1 v 0 -1 11 1 y h S");
  ASSERT_EQ(paths.size(), 1u);
  const auto& s = paths[0].segments;
  ASSERT_EQ(s.size(), 6u);
  EXPECT_EQ(s[0].kind, SegmentKind::move);
  EXPECT_FLOAT_EQ(s[0].points[0].x, 12);
  EXPECT_FLOAT_EQ(s[0].points[0].y, 22);
  EXPECT_EQ(s[2].kind, SegmentKind::curve);
  EXPECT_FLOAT_EQ(s[3].points[0].x, 24);  // v: first control point is the last point, (7, 1)
  EXPECT_FLOAT_EQ(s[4].points[1].x, 32);  // y: second control point is the end point, (11, 1)
  EXPECT_FLOAT_EQ(s[4].points[2].x, 32);
  EXPECT_EQ(s[5].kind, SegmentKind::close);
  EXPECT_FLOAT_EQ(paths[0].x_min, 10);  // control point (0, -1)
  EXPECT_FLOAT_EQ(paths[0].y_min, 18);
  // The box spans every transformed point, control points included: x_max 32 comes from end point
  // (11, 1) and y_max 38 from control point (8, 9), which the drawn curve need not reach.
  EXPECT_FLOAT_EQ(paths[0].x_max, 32);
  EXPECT_FLOAT_EQ(paths[0].y_max, 38);

  // A rectangle expands to five segments; its box runs from (10, 20) to (10 + 30, 20 + 40).
  paths = paths_of(doc, "10 20 30 40 re f");
  ASSERT_EQ(paths.size(), 1u);
  ASSERT_EQ(paths[0].segments.size(), 5u);
  EXPECT_FLOAT_EQ(paths[0].x_max, 40);
  EXPECT_FLOAT_EQ(paths[0].y_max, 60);

  // s, b and b* close the subpath first; S, B and f leave it open.
  const struct {
    const char* op;
    size_t segments;
  } closing[] = {{"s", 3}, {"b", 3}, {"b*", 3}, {"S", 2}, {"B", 2}, {"f", 2}};
  // Each content paints two paths: the first is left open so the operator decides whether a close
  // is added, the second is already closed by h.
  for (const auto& c : closing) {
    paths = paths_of(doc, std::string("0 0 m 5 5 l ") + c.op + " 0 0 m 5 5 l h " + c.op);
    ASSERT_EQ(paths.size(), 2u) << c.op;
    EXPECT_EQ(paths[0].segments.size(), c.segments) << c.op;
    EXPECT_EQ(paths[1].segments.size(), 3u) << c.op;  // never closed twice
  }

  // Names count as 0; a path cleared by n, or painted without points, or
  // lines without a current point give nothing.
  paths = paths_of(doc, "/a /b m 3 4 l S");
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_FLOAT_EQ(paths[0].x_min, 0);
  EXPECT_TRUE(paths_of(doc, "0 0 m 5 5 l n S").empty());
  EXPECT_TRUE(paths_of(doc, "h f").empty());
  EXPECT_TRUE(paths_of(doc, "5 5 l 1 2 3 4 5 6 c f").empty());
  // W marks a clipping path, but n still discards it unpainted, so clipping alone yields no
  // VectorPath.
  EXPECT_TRUE(paths_of(doc, "0 0 m 5 5 l W n").empty());
}

// Any path holding a non-finite point is dropped when painted, whether the bad value is an end
// point or only a control point.
TEST(VectorPathTest, non_finite_points_are_not_painted) {
  const Document doc;
  const std::string huge = "100000000000000000000";  // 1e20: squared it overflows a float
  const std::string scale = huge + " 0 0 " + huge + " 0 0 cm ";
  // x 1e20 scaled by 1e20 is 1e40, past float range, so the move point becomes infinite.
  EXPECT_TRUE(paths_of(doc, scale + huge + " 0 m 1 1 l S").empty());
  // Here only the curve's first control point, y 1e20, overflows.
  EXPECT_TRUE(paths_of(doc, scale + "0 0 m 1 1 l 0 " + huge + " 0 0 1 1 c f").empty());
  // The broken path is forgotten once painted; the next one is kept.
  EXPECT_EQ(paths_of(doc, scale + huge + " 0 m S 0 0 m 1 1 l S").size(), 1u);
}

// Paths whose box cannot meet the current clip box are not output, and the clip is saved and
// restored with the graphics state.
TEST(VectorPathTest, paths_the_clip_hides_are_not_drawn) {
  const Document doc;
  // The clip is the box 100..200 x 100..200; q/Q and forms keep it.
  const std::string clip = "100 100 100 100 re W n ";
  // A stroked path's test allows for its line width: starting 0.4 past the clip's right edge at
  // 200 still counts, 3 past does not. W applies only after the painting operator that follows it,
  // so the 300..350 square is still drawn and only later paths must meet it.
  const struct {
    std::string content;
    size_t drawn;
  } cases[] = {
      {clip + "300 300 50 50 re f", 0},                       // outside
      {clip + "150 150 100 100 re f", 1},                     // partly inside
      {clip + "200.4 150 m 250 150 l S", 1},                  // its stroke reaches in
      {clip + "203 150 m 250 150 l S", 0},                    // its stroke stays out
      {"0 0 0 0 re W n 10 10 50 50 re f", 0},                 // a clip of no area shows nothing
      {"q " + clip + "Q 300 300 50 50 re f", 1},              // Q restores the clip
      {"300 300 50 50 re W f 300 300 10 10 re f 0 0 10 10 re f", 2},  // W clips after its own fill
      {clip + "W n 300 300 50 50 re f", 0},                   // a W with no path clips nothing more
      {"100 100 m 200 200 l W* n 150 150 10 10 re f 0 0 10 10 re f", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(paths_of(doc, c.content).size(), c.drawn) << c.content;
}

// The width is w times the square root of the matrix's absolute determinant, with 0.3 as the
// floor. For example, 2 w under 0 2 -2 0 has determinant 0 x 0 - 2 x (-2) = 4, giving 2 x 2 = 4.
// Widths of 0, -3 and 0.1 all come out as 0.3.
TEST(VectorPathTest, stroke_widths) {
  const Document doc;
  const struct {
    const char* content;
    float width;
  } cases[] = {
      {"0 0 m 1 1 l S", 1},
      {"0 w 0 0 m 1 1 l S", 0.3f},  // hairline
      {"2 w 3 0 0 3 0 0 cm 0 0 m 1 1 l S", 6},
      {"2 w 0 2 -2 0 0 0 cm 0 0 m 1 1 l S", 4},
      {"2 w 4 0 0 1 0 0 cm 0 0 m 1 1 l S", 4},  // sqrt of |det|
      {"-3 w 0 0 m 1 1 l S", 0.3f},
      {"0.1 w 0 0 m 1 1 l S", 0.3f},
  };
  for (const auto& c : cases) {
    const auto paths = paths_of(doc, c.content);
    ASSERT_EQ(paths.size(), 1u) << c.content;
    ASSERT_TRUE(paths[0].stroke) << c.content;
    EXPECT_FLOAT_EQ(paths[0].stroke->width, c.width) << c.content;
  }
}

// Object 50 sets fill alpha ca to 0.5 and stroke alpha CA to the integer 1, so integers must be
// read as numbers too.
Document document_with_alpha_states() {
  Document doc;
  put(doc, half_alpha_state, dict({{"ca", make_real(0.5f)}, {"CA", make_integer(1)}}));
  return doc;
}

TEST(VectorPathTest, alpha_states) {
  const Document doc = document_with_alpha_states();
  const Object resources = dict({{"ExtGState", dict({{"Half", ref(half_alpha_state)},
                                                     {"Faint", dict({{"ca", make_real(0.03f)}})},
                                                     {"Bad", make_integer(3)},
                                                     {"Named", dict({{"CA", name("x")}})},
                                                     {"Gone", ref(99)}})}});
  // Entries resolving to dictionaries, direct or by reference, are kept even when a value inside
  // is unusable. Bad is no dictionary and Gone refers to a missing object, so three of five
  // remain. A name as CA leaves the stroke alpha unset.
  const AlphaMap alphas = read_alpha_states(doc, dict_of(resources));
  ASSERT_EQ(alphas.size(), 3u);
  EXPECT_EQ(alphas.at("Half").fill, 0.5f);
  EXPECT_EQ(alphas.at("Half").stroke, 1.0f);
  EXPECT_EQ(alphas.at("Faint").fill, 0.03f);
  EXPECT_FALSE(alphas.at("Faint").stroke);
  EXPECT_FALSE(alphas.at("Named").stroke);

  // A fill alpha as low as 0.03 drops the fill: a fill-only path vanishes while B keeps its
  // stroke. Unknown names and a bare gs change nothing, and Q restores the alpha saved by q.
  const struct {
    const char* content;
    size_t count;
    bool filled;
    bool stroked;
  } cases[] = {
      {"/Faint gs 0 0 m 1 1 l f", 0, false, false},  // fill alpha 0.03, no stroke
      {"/Faint gs 0 0 m 1 1 l B", 1, false, true},
      {"/Half gs 0 0 m 1 1 l f", 1, true, false},
      {"/Faint gs /Named gs /Unknown gs gs 0 0 m 1 1 l f", 0, false, false},
      {"q /Faint gs Q 0 0 m 1 1 l f", 1, true, false},
  };
  for (const auto& c : cases) {
    const auto paths = paths_of(doc, c.content, {}, alphas);
    ASSERT_EQ(paths.size(), c.count) << c.content;
    if (c.count == 0) continue;
    EXPECT_EQ(paths[0].fill.has_value(), c.filled) << c.content;
    EXPECT_EQ(paths[0].stroke.has_value(), c.stroked) << c.content;
  }
  // Alphas travel on the painted path; the integer CA gives a stroke alpha of exactly 1.
  const auto half = paths_of(doc, "/Half gs 0 0 m 1 1 l f", {}, alphas);
  EXPECT_FLOAT_EQ(half[0].fill_alpha, 0.5f);
  EXPECT_FLOAT_EQ(half[0].stroke_alpha, 1.0f);
}

// Forms first_form, first_form + 1, ... each drawing the next as Fm1; the
// last draws a red 10 x 10 square.
void add_form_chain(Document& doc, int length) {
  for (int k = 0; k < length; ++k) {
    const bool last = k + 1 == length;
    Entries resources;
    // Only links before the last get an XObject resource, so each form resolves Fm1 to the next
    // object and the final one ends the chain.
    if (!last) resources.emplace_back("XObject", dict({{"Fm1", ref(first_form + k + 1)}}));
    put(doc, first_form + k,
        stream({{"Subtype", name("Form")}, {"Resources", dict(std::move(resources))}},
               last ? "0 0 10 10 re f" : "/Fm1 Do"));
  }
}

// The walk collects nothing once its depth exceeds 8: eight forms reach the square at depth 8,
// nine would need depth 9. Passing depth directly shows the same bound: Do at 7 still draws, Do at
// 8 does not, and plain painting works at 8 but not at 9.
TEST(VectorPathTest, forms_to_depth_eight) {
  // Only the page's Fm1 is given; deeper links find theirs through each form's own Resources.
  const XObjectMap xobjects{{"Fm1", ObjectId{first_form, 0}}};
  for (int length : {1, 8, 9}) {
    Document doc;
    add_form_chain(doc, length);
    EXPECT_EQ(paths_of(doc, "1 0 0 rg /Fm1 Do", xobjects).size(), length <= 8 ? 1u : 0u) << length;
  }
  Document doc;
  add_form_chain(doc, 1);
  EXPECT_EQ(paths_of(doc, "/Fm1 Do", xobjects, {}, 7).size(), 1u);
  EXPECT_TRUE(paths_of(doc, "/Fm1 Do", xobjects, {}, 8).empty());
  EXPECT_EQ(paths_of(doc, "0 0 m 1 1 l S", xobjects, {}, 8).size(), 1u);
  EXPECT_TRUE(paths_of(doc, "0 0 m 1 1 l S", xobjects, {}, 9).empty());
}

TEST(VectorPathTest, form_state_matrix_and_alpha) {
  Document doc = document_with_alpha_states();
  put(doc, first_form,
      stream({{"Subtype", name("Form")},
              {"Matrix", array({make_integer(2), make_integer(0), make_integer(0), make_integer(2), make_integer(0),
                                make_integer(10)})}},
             "0 0 10 10 re f /Half gs 0 0 1 rg 0 0 m 1 1 l f /Fm1 Do"));  // drawing itself is not followed
  const XObjectMap xobjects{{"Fm1", ObjectId{first_form, 0}}};
  const Object resources = dict({{"ExtGState", dict({{"Half", ref(half_alpha_state)}})}});
  const AlphaMap alphas = read_alpha_states(doc, dict_of(resources));
  // Three paths result: the form's square, the form's blue half-alpha line, and then the page's
  // own line, which must see none of the form's colour, alpha or Matrix.
  const auto paths = paths_of(doc, "1 0 0 rg 3 0 0 3 0 0 cm /Fm1 Do 0 0 m 1 1 l f", xobjects, alphas);
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_EQ(paths[0].fill, 0xff0000u);  // the inner walk starts from the current state
  EXPECT_FLOAT_EQ(paths[0].x_max, 60);
  EXPECT_FLOAT_EQ(paths[0].y_max, 90);  // (10, 10) -> (20, 30) in the form -> x 3
  EXPECT_FLOAT_EQ(paths[1].fill_alpha, 0.5f);
  EXPECT_EQ(paths[1].fill, 0x0000ffu);
  EXPECT_EQ(paths[2].fill, 0xff0000u);  // nothing leaks out of the form
  EXPECT_FLOAT_EQ(paths[2].fill_alpha, 1.0f);
  EXPECT_FLOAT_EQ(paths[2].x_max, 3);
}

TEST(VectorPathTest, form_fan_out_is_bounded) {
  // Eight forms, each drawing the next 50 times: 50^8 visits unbounded.
  Document doc;
  std::string fifty;
  for (int i = 0; i < 50; ++i) fifty += "/Fm1 Do ";
  // Each level is a form whose Fm1 points at the next; the last draws a unit square, so every leaf
  // reached adds one five-segment path.
  constexpr int levels = 8;
  for (int k = 0; k < levels; ++k) {
    const bool last = k + 1 == levels;
    Entries resources;
    if (!last) resources.emplace_back("XObject", dict({{"Fm1", ref(first_form + k + 1)}}));
    put(doc, first_form + k,
        stream({{"Subtype", name("Form")}, {"Resources", dict(std::move(resources))}}, last ? "0 0 1 1 re f" : fifty));
  }
  const auto paths = paths_of(doc, "/Fm1 Do", {{"Fm1", ObjectId{first_form, 0}}});
  EXPECT_GT(paths.size(), 0u);
  // Collection stops once the page's segment budget is spent, so at most max_page_path_segments /
  // 5 rectangles return however many visits the nesting implies.
  EXPECT_LE(paths.size(), max_page_path_segments / 5);
}

TEST(VectorPathTest, segments_are_bounded) {
  const Document doc;
  std::string content;
  // Ten rectangles more than the budget holds, each re with its f costing five segments.
  for (size_t i = 0; i < max_page_path_segments / 5 + 10; ++i) content += "0 0 1 1 re f\n";
  const auto paths = paths_of(doc, content);
  // Collection stops exactly at the budget, dropping the ten extra rectangles.
  EXPECT_EQ(paths.size(), max_page_path_segments / 5);
}

}  // namespace
}  // namespace quirelle
