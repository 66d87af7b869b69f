/*
 * Checks page_spans, which reads a page's content stream and returns positioned word spans, and
 * also remove_duplicate_spans. spans_of builds a one-page document with the given font as F1 and
 * reduces its spans to SpanView values for comparison. expect_all runs a table of content streams
 * through it under one font. The tables cover placement under the text matrix and CTM, joining
 * shows into words, TeX and WinAnsi accents, text-state operators, font widths and style,
 * horizontal scaling, text drawn twice, and pages that cannot be read.
 */
#include "text/page_spans.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "span_test_support.h"
#include "support/test_document.h"

namespace quirelle {
namespace {

using namespace test;

// Each call builds a fresh document, so no case can affect another.
std::vector<SpanView> spans_of(std::string content, Object font = plain_font(), Entries resources = {}) {
  Document doc = one_page_document(std::move(content), std::move(font), std::move(resources));
  return views_of(page_spans(doc, test_page));
}

struct Case {
  const char* what;
  std::string content;
  std::vector<SpanView> spans;
};

// font is the F1 shared by every case in the table.
void expect_all(const std::vector<Case>& cases, const Object& font = plain_font()) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(spans_of(c.content, font), c.spans);
  }
}

// Expected angle, in radians, for text turned a quarter turn by the text matrix.
constexpr float quarter_turn = std::numbers::pi_v<float> / 2;

// Worked examples, with glyphs half an em wide: at size 12, "Hello " advances 36 from 100, so
// "World" starts at 136; both widths are 30, leaving out the trailing space. In the TJ, -200 adds
// 2.4 after A's 6, putting B at 8.4 as a new word. -100 adds only 1.2, so the letters join with
// width 6 + 1.2 + 6 = 13.2. Under 1.0005 0 0 1 50 0 cm, x 100 becomes 150.05 and width 6 becomes
// 6.003.
TEST(page_spans_test, words_positions_and_sizes) {
  // In the flipped page both the CTM and Tm negate y, so A lands at 800 - 100 = 700 and B, 20
  // further down in text space, at 680.
  expect_all({
      {"Hello World", "BT /F1 12 Tf 100 700 Td (Hello World) Tj ET",
       {{"Hello ", 100, 700, 12, 30}, {"World", 136, 700, 12, 30}}},
      {"wide TJ gap splits", "BT /F1 12 Tf [(A) -200 (B)] TJ ET", {{"A ", 0, 0, 12, 6}, {"B", 8.4f, 0, 12, 6}}},
      {"narrow TJ gap joins", "BT /F1 12 Tf [(A) -100 (B)] TJ ET", {{"AB", 0, 0, 12, 13.2f}}},
      {"text matrix scales the size and the width", "BT /F1 1 Tf 12 0 0 12 100 700 Tm (AB) Tj ET",
       {{"AB", 100, 700, 12, 12}}},
      {"a show moves Tm", "BT /F1 10 Tf (AB) Tj 3 Ts (C) Tj ET", {{"AB", 0, 0, 10, 10}, {"C", 10, 3, 10, 5}}},
      {"a scaling CTM scales position, size and width", "0.5 0 0 0.5 0 0 cm BT /F1 12 Tf 100 700 Td (A) Tj ET",
       {{"A", 50, 350, 6, 3}}},
      {"a flipped page keeps its lines in order", "1 0 0 -1 0 800 cm BT /F1 10 Tf 1 0 0 -1 0 100 Tm (A) Tj "
       "0 -20 Td (B) Tj ET", {{"A", 0, 700, 10, 5}, {"B", 0, 680, 10, 5}}},
      {"a translating CTM moves it", "1 0 0 1 50 0 cm BT /F1 12 Tf 100 700 Td (A) Tj ET", {{"A", 150, 700, 12, 6}}},
      {"near-identity CTM", "1.0005 0 0 1 50 0 cm BT /F1 12 Tf 100 700 Td (A) Tj ET", {{"A", 150.05f, 700, 12, 6.003f}}},
      {"quarter turn", "BT /F1 12 Tf 0 1 -1 0 100 200 Tm (Up) Tj ET", {{"Up", 100, 200, 12, 12, quarter_turn}}},
      {"quarter turn under the CTM", "2 0 0 2 10 20 cm BT /F1 12 Tf 0 1 -1 0 100 200 Tm (Up) Tj ET",
       {{"Up", 210, 420, 24, 24, quarter_turn}}},
      {"a piece offset is rotated too", "BT /F1 10 Tf 0 1 -1 0 0 0 Tm (A B) Tj ET",
       {{"A ", 0, 0, 10, 5, quarter_turn}, {"B", 0, 10, 10, 5, quarter_turn}}},
      {"slight slant counts as upright", "BT /F1 10 Tf 1 0.05 0 1 0 0 Tm (A) Tj ET", {{"A", 0, 0, 10, 5}}},
      {"mirrored text", "BT /F1 10 Tf -1 0 0 1 100 0 Tm (A) Tj ET", {{"A", 100, 0, 10, 5, std::numbers::pi_v<float>}}},
      {"rise lifts the baseline", "BT /F1 10 Tf 3 Ts (A) Tj ET", {{"A", 0, 3, 10, 5}}},
      {"size 2 is kept", "BT /F1 2 Tf (A) Tj ET", {{"A", 0, 0, 2, 1}}},
      {"size 1.5 is dropped", "BT /F1 1.5 Tf (A) Tj ET", {}},
      {"size 0 shows nothing", "BT /F1 0 Tf (A) Tj ET", {}},
      {"negative size: glyphs run backwards", "BT /F1 -10 Tf (A) Tj ET", {{"A", 0, 0, 10, 0}}},
  });
}

// The plain font's glyphs are 500/1000 wide, its space 250/1000.
Object plain_font_with_space() {
  // FirstChar 32 with a single width gives the space 250/1000; the comment above gives the rest.
  return dict({{"Type", name("Font")}, {"Subtype", name("Type1")}, {"BaseFont", name("Plain")},
               {"FirstChar", make_integer(32)}, {"Widths", array({make_integer(250)})}});
}

// Traces at size 10: a glyph 5 wide followed by the next at 7 leaves a gap of 2, enough to insert
// a space, while a gap of 1 starts a new span without one. V drawn at 4.5 overlaps A by 0.5 and
// joins it as AV, width 9.5. A second H only 0.3 to the right is dropped, giving Hi. A show
// starting 1 unit into the previous one is drawn over it and stays separate.
TEST(page_spans_test, shows_on_one_baseline_join_into_words) {
  expect_all({
      {"one glyph per show", "BT /F1 10 Tf (T) Tj (o) Tj (t) Tj (a) Tj (l) Tj ET", {{"Total", 0, 0, 10, 25}}},
      {"one glyph per Tm", "BT /F1 10 Tf 1 0 0 1 0 0 Tm (T) Tj 1 0 0 1 5 0 Tm (o) Tj 1 0 0 1 10.5 0 Tm (p) Tj ET",
       {{"Top", 0, 0, 10, 15.5f}}},
      {"kerned back a little", "BT /F1 10 Tf (A) Tj 4.5 0 Td (V) Tj ET", {{"AV", 0, 0, 10, 9.5f}}},
      {"a word gap without a space glyph", "BT /F1 10 Tf (a) Tj 7 0 Td (note) Tj ET",
       {{"a ", 0, 0, 10, 5}, {"note", 7, 0, 10, 20}}},
      {"a space glyph already separates", "BT /F1 10 Tf (a ) Tj (note) Tj ET",
       {{"a ", 0, 0, 10, 5}, {"note", 7.5f, 0, 10, 20}}},
      {"a gap between letter and word gaps is left alone", "BT /F1 10 Tf (a) Tj 6 0 Td (b) Tj ET",
       {{"a", 0, 0, 10, 5}, {"b", 6, 0, 10, 5}}},
      {"another baseline", "BT /F1 10 Tf (x) Tj 2 Ts (2) Tj ET", {{"x", 0, 0, 10, 5}, {"2", 5, 2, 10, 5}}},
      {"a baseline drifting along a curve", "BT /F1 10 Tf (P) Tj 5 0.3 Td (r) Tj ET", {{"Pr", 0, 0, 10, 10}}},
      {"another size", "BT /F1 10 Tf (x) Tj /F1 7 Tf (2) Tj ET", {{"x", 0, 0, 10, 5}, {"2", 5, 0, 7, 3.5f}}},
      {"drawn over, not after", "BT /F1 10 Tf (AB) Tj 1 0 Td (CD) Tj ET", {{"AB", 0, 0, 10, 10}, {"CD", 1, 0, 10, 10}}},
      {"fake bold glyph by glyph", "BT /F1 10 Tf (H) Tj 0.3 0 Td (H) Tj 4.7 0 Td (i) Tj ET",
       {{"Hi", 0, 0, 10, 10}}},
  }, plain_font_with_space());
  // Identity-H reads two-byte codes. A gap of 2 between CJK glyphs ten units wide adds no space,
  // unlike the same gap between Latin letters.
  const Object cid_font = dict({{"Type", name("Font")}, {"Subtype", name("Type0")}, {"BaseFont", name("Plain")},
                                {"Encoding", name("Identity-H")}, {"DescendantFonts", array({dict({})})}});
  expect_all({
      {"Chinese takes no space at a gap", "BT /F1 10 Tf <4E2D> Tj 12 0 Td <6587> Tj ET",
       {{"\u4e2d", 0, 0, 10, 10}, {"\u6587", 12, 0, 10, 10}}},
      {"Latin does", "BT /F1 10 Tf <0061> Tj 12 0 Td <0062> Tj ET", {{"a ", 0, 0, 10, 10}, {"b", 12, 0, 10, 10}}},
      {"glyphs that meet join", "BT /F1 10 Tf <4E2D> Tj 10 0 Td <6587> Tj ET", {{"\u4e2d\u6587", 0, 0, 10, 20}}},
  }, cid_font);
}

// TeX raises the accent of a capital with a show of its own.
TEST(page_spans_test, a_raised_accent_joins_the_letter_below) {
  // With the TeX font CMR10, an accent shown 2.5 above and 1 to the right of where a capital
  // starts merges into it. An accent 8 above, or 9 to the side, stays a span of its own.
  expect_all({
      {"acute over E", "BT /F1 10 Tf 1 2.5 Td (\x13) Tj -1 -2.5 Td [(El\x12) 500 (eve)] TJ ET",
       {{"\u00c9l\u00e8ve", 0, 0, 10, 25}}},
      {"a show ends with the accent, the next has the letter", "BT /F1 10 Tf (na\x7f) Tj 10 0 Td (\x10ve) Tj ET",
       {{"na\u00efve", 0, 0, 10, 25}}},
      {"an accent too high stays", "BT /F1 10 Tf 1 8 Td (\x13) Tj -1 -8 Td (E) Tj ET",
       {{"\u00b4", 1, 8, 10, 5}, {"E", 0, 0, 10, 5}}},
      {"an accent beside the letter stays", "BT /F1 10 Tf 9 2.5 Td (\x13) Tj -9 -2.5 Td (E) Tj ET",
       {{"\u00b4", 9, 2.5f, 10, 5}, {"E", 0, 0, 10, 5}}},
  }, plain_font("CMR10"));
  // Others draw the letter, then the accent moved back over it.
  const Object win_ansi = dict({{"Type", name("Font")}, {"Subtype", name("Type1")}, {"BaseFont", name("Plain")},
                                {"Encoding", name("WinAnsiEncoding")}});
  // With WinAnsi, an accent drawn just after its letter and slightly raised or lowered joins that
  // letter; after a space it stays separate.
  expect_all({
      {"circumflex after e", "BT /F1 10 Tf (Age) Tj 10.5 0.5 Td (\x88) Tj 4.5 -0.5 Td (ncia) Tj ET",
       {{"Ag\u00eancia", 0, 0, 10, 35}}},
      {"cedilla after c, tilde after a", "BT /F1 10 Tf (Aviac) Tj 20 -0.1 Td (\xb8) Tj 5 0.1 Td (a) Tj "
       "0 0.4 Td (\x98) Tj 5 -0.4 Td (o) Tj ET", {{"Avia\u00e7\u00e3o", 0, 0, 10, 35}}},
      {"an accent after a space stays", "BT /F1 10 Tf (a ) Tj 2 0.5 Td (\x88) Tj ET",
       {{"a ", 0, 0, 10, 5}, {"\u02c6", 2, 0.5f, 10, 5}}},
  }, win_ansi);
}

// Traces: 0 -14 TD sets the leading to 14, so T* and ' step down to -28 and -42. With 1 Tc and 2
// Tw, A spans 5 + 1 = 6 and the space advances 5 + 1 + 2 = 8, so B starts at 14. The " operator's
// 5 and 3 are not applied, so E follows D and a space at 10.
TEST(page_spans_test, text_state_operators) {
  expect_all({
      {"TD sets the leading for T*", "BT /F1 10 Tf 0 -14 TD (A) Tj T* (B) Tj (C) ' ET",
       {{"A", 0, -14, 10, 5}, {"B", 0, -28, 10, 5}, {"C", 0, -42, 10, 5}}},
      {"TL and the double quote, spacing not applied", "BT /F1 10 Tf 14 TL 5 3 (D E) \" ET",
       {{"D ", 0, -14, 10, 5}, {"E", 10, -14, 10, 5}}},
      {"quote without operands still moves", "BT /F1 10 Tf 14 TL ' (A) Tj ET", {{"A", 0, -14, 10, 5}}},
      {"Td from the line start, not the shown text", "BT /F1 10 Tf (AB) Tj 0 -12 Td (C) Tj ET",
       {{"AB", 0, 0, 10, 10}, {"C", 0, -12, 10, 5}}},
      {"BT resets the text matrix", "BT /F1 10 Tf 50 50 Td ET BT (A) Tj ET", {{"A", 0, 0, 10, 5}}},
      {"Tc and Tw", "BT /F1 10 Tf 1 Tc 2 Tw (A B) Tj ET", {{"A ", 0, 0, 10, 6}, {"B", 14, 0, 10, 6}}},
      {"Tf with a size only keeps the font", "BT /F1 10 Tf 20 20 Tf (A) Tj ET", {{"A", 0, 0, 20, 10}}},
      {"Tf with a name only keeps the size", "BT /F1 10 Tf /F1 Tf (A) Tj ET", {{"A", 0, 0, 10, 5}}},
      {"q and Q restore the CTM", "q 1 0 0 1 50 0 cm Q BT /F1 10 Tf (A) Tj ET", {{"A", 0, 0, 10, 5}}},
      {"an unbalanced Q is ignored", "1 0 0 1 50 0 cm Q Q BT /F1 10 Tf (A) Tj ET", {{"A", 50, 0, 10, 5}}},
      {"Q restores Tc, Tw, the font size and the rise", "BT /F1 10 Tf ET q 4 Tc 3 Tw 20 Tf 2 Ts Q BT (AB) Tj ET",
       {{"AB", 0, 0, 10, 10}}},
      {"but not the text position", "BT /F1 10 Tf (A) Tj q 0 -20 Td Q (B) Tj ET",
       {{"A", 0, 0, 10, 5}, {"B", 0, -20, 10, 5}}},
      {"short operand lists are ignored", "1 2 3 4 5 cm BT /F1 10 Tf 100 Td 1 2 3 4 5 Tm (A) Tj ET",
       {{"A", 0, 0, 10, 5}}},
      {"wrong operand kinds", "BT /F1 10 Tf /x Tj (y) TJ [(A)] Tj (B) Tj ET", {{"B", 0, 0, 10, 5}}},
      {"garbage around the text", "] >> 12 } BT /F1 10 Tf (A) Tj ET }} Tj", {{"A", 0, 0, 10, 5}}},
      {"Do is not entered", "/Fm1 Do", {}},
  });
}

// The wide font gives A and B 1000/1000 each, so AB at size 10 is 20 wide; under the unknown F9
// the same text is 10 wide. Bold and italic follow the BaseFont name, and the span under F9 has
// neither.
TEST(page_spans_test, fonts_and_style) {
  const Object wide = dict({{"Subtype", name("Type1")}, {"BaseFont", name("Helvetica-BoldOblique")},
                            {"FirstChar", make_integer(65)}, {"Widths", array({make_integer(1000), make_integer(1000)})}});
  EXPECT_EQ(spans_of("BT /F1 10 Tf (AB) Tj ET", wide), (std::vector<SpanView>{{"AB", 0, 0, 10, 20}}));
  // A name missing from the resources shows with the no-font rules.
  EXPECT_EQ(spans_of("BT /F9 10 Tf (AB) Tj ET", wide), (std::vector<SpanView>{{"AB", 0, 0, 10, 10}}));

  Document doc = one_page_document("BT /F1 10 Tf (A) Tj /F9 10 Tf (B) Tj ET", wide);
  auto spans = page_spans(doc, test_page);
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_TRUE(spans[0].bold && spans[0].italic && !spans[0].mono);
  EXPECT_FALSE(spans[1].bold || spans[1].italic || spans[1].mono);
}

// At 60 Tz, five glyphs of 5 shrink to 15, leaving a gap of 9 before "ipsum" at 124, so a space is
// added. At 200 Tz, AB spans 20 and C follows at 120. At 110 Tz "rather" is 33 wide, and the
// 5-unit space at 50 Tz adds 2.5, so "rare" starts at 135.5.
TEST(page_spans_test, horizontal_scaling_narrows_glyphs_and_advances) {
  // OCR text layers place each word at its box and squeeze it with Tz:
  // unscaled, "Lorem" would reach past where "ipsum" starts.
  expect_all({
      {"a word squeezed to 60%", "BT /F1 10 Tf 60 Tz 1 0 0 1 100 700 Tm (Lorem) Tj 1 0 0 1 124 700 Tm (ipsum) Tj ET",
       {{"Lorem ", 100, 700, 10, 15}, {"ipsum", 124, 700, 10, 15}}},
      {"advances within a show", "BT /F1 10 Tf 200 Tz 100 700 Td (AB) Tj (C) Tj ET", {{"ABC", 100, 700, 10, 30}}},
      {"a space shown on its own, squeezed, still parts two words",
       "BT /F1 10 Tf 110 Tz 100 700 Td (rather) Tj 50 Tz ( ) Tj 110 Tz (rare) Tj ET",
       {{"rather ", 100, 700, 10, 33}, {"rare", 135.5f, 700, 10, 22}}},
      {"q and Q keep it with the text state",
       "BT /F1 10 Tf q 50 Tz Q 100 700 Td (AB) Tj ET", {{"AB", 100, 700, 10, 10}}},
  });
}

// Identical text placed less than a point from an earlier copy is dropped and the first copy kept.
// A full point apart, or different text at the same spot, gives two spans.
TEST(page_spans_test, text_drawn_twice_in_place_is_kept_once) {
  expect_all({
      {"0.3 apart", "BT /F1 12 Tf 100 700 Td (Bold) Tj ET BT /F1 12 Tf 100.3 700 Td (Bold) Tj ET",
       {{"Bold", 100, 700, 12, 24}}},
      {"rounding apart", "BT /F1 12 Tf 100.4 700 Td (Bold) Tj ET BT /F1 12 Tf 100.6 700 Td (Bold) Tj ET",
       {{"Bold", 100.4f, 700, 12, 24}}},
      {"glyph by glyph, each drawn again a quarter point aside",
       "BT /F1 12 Tf 1 0 0 1 99.75 700 Tm (A) Tj 1 0 0 1 100 700 Tm (A) Tj 1 0 0 1 106 700 Tm (B) Tj "
       "1 0 0 1 106.25 700.25 Tm (B) Tj ET",
       {{"AB", 99.75f, 700, 12, 12.25f}}},
      {"a point apart is another drawing", "BT /F1 12 Tf 100 700 Td (Bold) Tj ET BT /F1 12 Tf 101 700 Td (Bold) Tj ET",
       {{"Bold", 100, 700, 12, 24}, {"Bold", 101, 700, 12, 24}}},
      {"other text at the same place", "BT /F1 12 Tf (A) Tj ET BT /F1 12 Tf (B) Tj ET",
       {{"A", 0, 0, 12, 6}, {"B", 0, 0, 12, 6}}},
  });
}

TEST(page_spans_test, remove_duplicate_spans_within_a_point) {
  struct DuplicateCase {
    const char* what;
    std::vector<std::pair<float, float>> positions;
    size_t kept;
  };
  // From the cases, spans with the same text count as one when they differ by under a point in
  // both x and y, whatever the rounding; a difference of exactly 1 in either keeps both.
  const std::vector<DuplicateCase> cases = {
      {"0.9 apart", {{0.5f, 0}, {1.4f, 0}}, 1},
      {"across a rounding boundary", {{-0.5f, 0}, {-0.4f, 0}}, 1},
      {"around zero", {{-0.4f, 0}, {0.4f, 0}}, 1},
      {"a point apart", {{0, 0}, {1, 0}}, 2},
      {"y counts too", {{0, 0}, {0, 1}}, 2},
      {"diagonally under a point", {{3.4f, 3.4f}, {4.3f, 4.3f}}, 1},
      {"three copies", {{7, 7}, {7.2f, 7}, {6.9f, 7.1f}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Span> spans;
    for (auto [x, y] : c.positions) spans.push_back(Span{"word", x, y, 10, 20});
    remove_duplicate_spans(spans);
    EXPECT_EQ(spans.size(), c.kept);
    // The survivor keeps its own x, not a merged or rounded value.
    EXPECT_EQ(spans.front().x, c.positions.front().first);  // the first occurrence stays
  }

  // Only spans with equal text are compared, and the survivors keep their order: the second a and
  // the second b go, and c stays.
  std::vector<Span> mixed = {{"a", 0, 0}, {"b", 0, 0}, {"a", 0.2f, 0}, {"c", 5, 5}, {"b", 0, 0.3f}};
  remove_duplicate_spans(mixed);
  ASSERT_EQ(mixed.size(), 3u);
  EXPECT_EQ(mixed[0].text, "a");
  EXPECT_EQ(mixed[1].text, "b");
  EXPECT_EQ(mixed[2].text, "c");
}

// A page id with no object, or a page without Contents, gives nothing. Without Resources the text
// still shows under the no-font rules. Content that fails FlateDecode gives no spans rather than
// an error.
TEST(page_spans_test, unreadable_pages_give_no_spans) {
  Document doc = one_page_document("BT /F1 10 Tf (A) Tj ET");
  EXPECT_TRUE(page_spans(doc, ObjectId{77, 0}).empty());
  put(doc, page_object, dict({{"Type", name("Page")}}));  // no Contents
  EXPECT_TRUE(page_spans(doc, test_page).empty());
  put(doc, page_object, dict({{"Contents", ref(content_object)}}));  // no Resources: no fonts
  EXPECT_EQ(views_of(page_spans(doc, test_page)), (std::vector<SpanView>{{"A", 0, 0, 10, 5}}));
  put(doc, content_object, stream({{"Filter", name("FlateDecode")}}, "not deflate"));
  EXPECT_TRUE(page_spans(doc, test_page).empty());
}

}  // namespace
}  // namespace quirelle
