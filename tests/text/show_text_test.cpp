/*
 * Calls show_text directly with hand-built FontRecord values and lists of string and number
 * elements. It checks each resulting piece's text, x offset and width, and the total advance.
 * decoded shows one string alone and keeps only the first piece's text, so the decoding tests do
 * not depend on how pieces split; pieces_of projects pieces onto Piece for comparison. The cases
 * cover the order in which ToUnicode, the encoding and fallback rules are tried, symbol fonts,
 * accent combining, word splitting by gaps and spacing, negative sizes, two-byte widths and reuse
 * of an output buffer.
 */
#include "text/show_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace quirelle {
namespace {

// A comparable copy of one shown piece: its text, its x offset from the start of the show, and its
// width.
struct Piece {
  std::string text;
  float x;
  float width;
  // Offsets are sums of float products; a ten-thousandth of a point is
  // far below anything the pieces are used for.
  friend bool operator==(const Piece& a, const Piece& b) {
    return a.text == b.text && std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.width - b.width) < 1e-4f;
  }
};

// Lets gtest print mismatching pieces as {"text" x width} instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Piece& p) {
  return os << '{' << '"' << p.text << "\" " << p.x << ' ' << p.width << '}';
}

std::vector<Piece> pieces_of(const ShownText& shown) {
  std::vector<Piece> out;
  for (const auto& p : shown.pieces) out.push_back({p.text, p.x, p.width});
  return out;
}

Object str(std::string bytes) { return make_string(std::move(bytes)); }

// The text of each code shown alone, so that pieces do not merge them.
std::string decoded(const FontRecord& font, std::string bytes) {
  // A single-element span over this local object is valid only for the call. Size 10 and zero
  // spacing keep the decoding independent of gaps.
  const Object element = str(std::move(bytes));
  ShownText shown = show_text(&font, {&element, 1}, 10, 0, 0);
  // The "gives nothing" and "dropped" cases expect an empty string: no piece, or an empty first
  // piece.
  return shown.pieces.empty() ? "" : shown.pieces[0].text;
}

TEST(show_text_test, decodes_codes_by_the_font_maps) {
  FontRecord mapped;
  // Both ToUnicode and the encoding map A, so "A" shows which map is tried first. L maps to the
  // single ligature U+FB01, which is expected to come out as "fi".
  mapped.tounicode = CodeTextMap{{'A', "X"}, {'L', "\ufb01"}, {'N', "\u00a0"}};
  mapped.encoding = {{'A', "Y"}, {'B', "Y"}};
  FontRecord empty_map;
  // This ToUnicode is present but empty, unlike plain's absent one, and is expected to defer to
  // the encoding.
  empty_map.tounicode = CodeTextMap{};
  empty_map.encoding = {{'A', "Y"}};
  FontRecord tex;
  // With tex_text set, 0x0C reads as "fi" and '{' as an en dash, while letters stay ASCII. A plain
  // font drops 0x0C and keeps '{'.
  tex.tex_text = true;
  FontRecord plain;
  FontRecord type3;
  type3.type3 = true;
  FontRecord c1_map;
  // Maps 'q' to the C1 code point U+0094, which is then re-read as a WinAnsi byte, giving U+201D.
  c1_map.tounicode = CodeTextMap{{'q', "\u0094"}};
  FontRecord cid;
  // Codes are read two bytes at a time, high byte first: 4E 2D gives U+4E2D. A lone last byte is
  // read alone, and a surrogate code gives no text.
  cid.two_byte = true;
  FontRecord cid_mapped;
  cid_mapped.two_byte = true;
  // This map covers only 0x0003, so any other two-byte code yields nothing rather than falling
  // back to the code point.
  cid_mapped.tounicode = CodeTextMap{{0x0003, " "}};
  struct Case {
    const char* what;
    // The case holds a reference. The records declared above outlive the cases vector.
    const FontRecord& font;
    std::string bytes;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"ToUnicode first", mapped, "A", "X"},
      {"then the encoding", mapped, "B", "Y"},
      {"a simple font's partial ToUnicode leaves other codes to the one-byte rule", mapped, "C", "C"},
      {"a two-byte font's ToUnicode without the code gives nothing", cid_mapped, "\x4e\x2d", ""},
      {"ligatures are split", mapped, "L", "fi"},
      {"an empty ToUnicode defers to the encoding", empty_map, "A", "Y"},
      {"and otherwise to the one-byte rule", empty_map, "B", "B"},
      {"TeX ligature", tex, "\x0c", "fi"},
      {"TeX en dash", tex, "{", "\u2013"},
      {"TeX letters are ASCII", tex, "a", "a"},
      {"plain brace", plain, "{", "{"},
      {"plain control dropped", plain, "\x0c", ""},
      {"C1 codes read as WinAnsi", plain, "\x93", "\u201c"},
      {"a ToUnicode value in C1 read as WinAnsi", c1_map, "q", "\u201d"},
      {"an unnamed Type 3 glyph keeps its code", type3, "\x88", "\u0088"},
      {"Latin-1", plain, "\xe9", "\u00e9"},
      {"two-byte code point", cid, "\x4e\x2d", "\u4e2d"},
      {"two-byte surrogate gives nothing", cid, std::string("\xd8\x00", 2), ""},
      {"final odd byte", cid, "\x41", "A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decoded(c.font, c.bytes), c.text);
  }
}

// Symbol, Wingdings and ZapfDingbats codes decode through their own tables. Bullet-like shapes
// (filled circle, small square) become U+2022, while other dingbats, such as the arrowhead and
// check mark, keep their own characters.
TEST(show_text_test, symbol_fonts_read_their_own_codes_and_bullets) {
  // Builds a record that differs from the default only in its symbol kind and optional ToUnicode.
  auto font = [](SymbolFont kind, std::optional<CodeTextMap> tounicode = std::nullopt) {
    FontRecord record;
    record.symbol = kind;
    record.tounicode = std::move(tounicode);
    return record;
  };
  const FontRecord symbol = font(SymbolFont::symbol);
  const FontRecord wingdings = font(SymbolFont::wingdings);
  const FontRecord dingbats = font(SymbolFont::dingbats);
  // Office suites map symbol fonts to the private use area U+F020-U+F0FF.
  const FontRecord open_symbol =
      font(SymbolFont::other, CodeTextMap{{1, "\uf0b7"}, {2, "\uf0a7"}, {3, "\uf0d8"}, {4, "\uf041"}});
  // In a dingbat font a mapped square U+25A0 becomes U+2022, but the mapped check mark is kept.
  const FontRecord dingbats_mapped = font(SymbolFont::dingbats, CodeTextMap{{1, "\u25a0"}, {2, "\u2713"}});
  // A font of kind none keeps its ToUnicode text even when it is a square or a private-use code.
  const FontRecord text_font = font(SymbolFont::none, CodeTextMap{{1, "\u25a0"}, {2, "\uf0b7"}});
  struct Case {
    const char* what;
    const FontRecord& font;
    std::string bytes;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"Symbol bullet", symbol, "\xb7", "\u2022"},
      {"Symbol Greek", symbol, "a", "\u03b1"},
      {"Symbol element", symbol, "\xce", "\u2208"},
      {"Wingdings filled circle", wingdings, "l", "\u2022"},
      {"Wingdings small square", wingdings, "\xa7", "\u2022"},
      {"Wingdings arrowhead keeps its dingbat", wingdings, "\xd8", "\u27a2"},
      {"Wingdings hollow circle", wingdings, "\xa1", "\u25e6"},
      {"ZapfDingbats filled circle", dingbats, "l", "\u2022"},
      {"ZapfDingbats check mark", dingbats, "3", "\u2713"},
      {"ZapfDingbats circled one", dingbats, "\xac", "\u2460"},
      {"private-use Symbol bullet", open_symbol, "\x01", "\u2022"},
      {"private-use Wingdings square", open_symbol, "\x02", "\u2022"},
      {"private-use Wingdings arrowhead", open_symbol, "\x03", "\u27a2"},
      {"an unknown private-use code stays", open_symbol, "\x04", "\uf041"},
      {"a mapped square in a dingbat font", dingbats_mapped, "\x01", "\u2022"},
      {"a mapped check mark stays", dingbats_mapped, "\x02", "\u2713"},
      {"a text font's square stays", text_font, "\x01", "\u25a0"},
      {"a text font's private use stays", text_font, "\x02", "\uf0b7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decoded(c.font, c.bytes), c.text);
  }
}

// TeX's OT1 fonts draw an accent, kern back and draw the letter under it.
TEST(show_text_test, accents_drawn_over_letters_combine) {
  // At size 10 each glyph spans 5 points. A TJ number of 500 moves back 5 points, exactly over the
  // preceding accent, so code 0x13 then 500 then "a" combines into á. 389 and 300 move back only
  // part of the way and still combine. -300 opens a word gap instead, and the accent stays
  // separate.
  FontRecord tex;  // every glyph 500/1000 wide
  tex.tex_text = true;
  FontRecord mapped;
  // Any font whose code yields an acute U+00B4, kerned back over a letter, combines the same way.
  mapped.tounicode = CodeTextMap{{1, "\u00b4"}, {2, "e"}};
  FontRecord slash;  // CMSY's negationslash has no width
  slash.encoding = {{1, "\u0338"}};
  // The slash is zero width, so it lies over the next glyph with no kern. It combines with '='
  // into U+2260 but stays before a space.
  slash.widths = {{1, 0}};
  auto text_of = [](const FontRecord& font, std::vector<Object> elements) {
    ShownText shown = show_text(&font, elements, 10, 0, 0);
    std::string out;
    for (const auto& piece : shown.pieces) out += piece.text + "|";
    return out;
  };
  struct Case {
    const char* what;
    const FontRecord& font;
    std::vector<Object> elements;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"acute kerned back over a", tex, {str("kr\x13"), make_integer(500), str("atk\x13"), make_integer(500), str("a")},
       "kr\u00e1tk\u00e1|"},
      {"caron over c", tex, {str("\x14"), make_integer(500), str("cesk")}, "\u010desk|"},
      {"dieresis over dotless i", tex, {str("na\x7f"), make_integer(389), str("\x10ve")}, "na\u00efve|"},
      {"circumflex over dotless i", tex, {str("^"), make_integer(500), str("\x10le")}, "\u00eele|"},
      {"a letter partly under the accent", tex, {str("\x12"), make_integer(300), str("e")}, "\u00e8|"},
      {"an accent not drawn over a letter stays", tex, {str("\x13" "a")}, "\u00b4a|"},
      {"an accent before a digit stays", tex, {str("\x13"), make_integer(500), str("1")}, "\u00b41|"},
      {"an accent before a word gap stays", tex, {str("\x13"), make_integer(-300), str("a")}, "\u00b4 |a|"},
      {"an accent at the end stays", tex, {str("a\x13")}, "a\u00b4|"},
      {"a zero-width negation slash over equals", slash, {str("\x01=")}, "\u2260|"},
      {"a negation slash before a space stays", slash, {str("\x01 ")}, "\u0338 |"},
      {"any font's accent glyph", mapped, {str("\x01"), make_integer(500), str("\x02")}, "\u00e9|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(text_of(c.font, c.elements), c.text);
  }
}

// The names given here are lowercase. A subset prefix before '+' and suffixes such as ",bold",
// "-regular" or "mt" do not change the kind. opensymbol and wingdings2 count as other; cmsy10 and
// notosanssymbols as none.
TEST(show_text_test, symbol_fonts_are_known_by_name) {
  const std::vector<std::pair<std::string_view, SymbolFont>> cases = {
      {"symbol", SymbolFont::symbol},           {"abcdef+symbolmt", SymbolFont::symbol},
      {"symbol,bold", SymbolFont::symbol},      {"wingdings-regular", SymbolFont::wingdings},
      {"zapfdingbats", SymbolFont::dingbats},   {"rnmpic+dingbats", SymbolFont::dingbats},
      {"faaaaa+opensymbol", SymbolFont::other}, {"helvetica", SymbolFont::none},
      {"ewvnyy+wingdings2", SymbolFont::other}, {"cmsy10", SymbolFont::none},             {"notosanssymbols", SymbolFont::none},
  };
  for (const auto& [name, kind] : cases) EXPECT_EQ(symbol_font_kind(name), kind) << name;
}

TEST(show_text_test, splits_words_and_measures_pieces) {
  FontRecord narrow;  // every glyph 500/1000 em unless listed
  // Only 'i' (250) and 'Z' (100) have their own widths, so at size 10, "AiB" spans 5 + 2.5 + 5 =
  // 12.5 points.
  narrow.widths = {{'i', 250}, {'Z', 100}};
  // Z maps to empty text: a glyph with width but no characters. Narrow Z (1 point) joins its
  // neighbours, while wide Z (2 points) breaks them, like a 2-point TJ gap.
  narrow.tounicode = CodeTextMap{{'A', "A"}, {'B', "B"}, {'Z', ""}, {' ', " "}, {'i', "i"}, {'N', "\u00a0"}};
  FontRecord wide = narrow;
  wide.widths = {{'Z', 200}};
  // A space width of 5 points exceeds a character spacing of 2.5, so "AB" stays one piece 15 wide.
  FontRecord wide_space = narrow;  // a space of half an em, as in Courier
  wide_space.widths = {{' ', 500}};
  // The space is 2.5 points here, so a character spacing of 2.5 parts A and B: B starts at 5 + 2.5
  // = 7.5, while each piece's width stays at its 5-point glyph.
  FontRecord spaced = narrow;  // a space of a quarter em, as in Times
  spaced.widths = {{'i', 250}, {'Z', 100}, {' ', 250}};
  struct Case {
    const char* what;
    const FontRecord* font;
    std::vector<Object> elements;
    float char_spacing, word_spacing;
    std::vector<Piece> pieces;
    float advance;
  };
  // A piece's width excludes the trailing space, so "A B" gives "A " width 5 with B at 10. A TJ of
  // -200 (2 points) separates, -100 (1 point) joins into width 11, and 1000 moves back over A,
  // giving width and advance 0. With spacing 20, the advance is 25 + 25 - 2 + 25 = 73. Spacing -6
  // makes each glyph -1, so the width clamps to 0 while the advance is -2.
  const std::vector<Case> cases = {
      {"one word", &narrow, {str("AiB")}, 0, 0, {{"AiB", 0, 12.5f}}, 12.5f},
      {"space ends a word", &narrow, {str("A B")}, 0, 0, {{"A ", 0, 5}, {"B", 10, 5}}, 15},
      {"repeated spaces give one", &narrow, {str("A  B")}, 0, 0, {{"A ", 0, 5}, {"B", 15, 5}}, 20},
      {"leading space", &narrow, {str(" A")}, 0, 0, {{"A", 5, 5}}, 10},
      {"no-break space separates", &narrow, {str("ANB")}, 0, 0, {{"A ", 0, 5}, {"B", 10, 5}}, 15},
      {"wide gap separates", &narrow, {str("A"), make_integer(-200), str("B")}, 0, 0, {{"A ", 0, 5}, {"B", 7, 5}}, 12},
      {"narrow gap joins", &narrow, {str("A"), make_integer(-100), str("B")}, 0, 0, {{"AB", 0, 11}}, 11},
      {"Real adjustment", &narrow, {str("A"), make_real(-150.5f), str("B")}, 0, 0, {{"A ", 0, 5}, {"B", 6.505f, 5}}, 11.505f},
      {"kerning backwards", &narrow, {str("A"), make_integer(1000), str("B")}, 0, 0, {{"AB", 0, 0}}, 0},
      {"space then gap give one space", &narrow, {str("A "), make_integer(-300), str("B")}, 0, 0,
       {{"A ", 0, 5}, {"B", 13, 5}}, 18},
      {"other elements skipped", &narrow, {str("A"), make_null(), str("B")}, 0, 0, {{"AB", 0, 10}}, 10},
      {"empty glyph, narrow: nothing", &narrow, {str("AZB")}, 0, 0, {{"AB", 0, 11}}, 11},
      {"empty glyph, wide: a break", &wide, {str("AZB")}, 0, 0, {{"A ", 0, 5}, {"B", 7, 5}}, 12},
      {"empty glyph at the threshold joins", &wide, {str("AZB")}, -0.5f, 0, {{"AB", 0, 10.5f}}, 10.5f},
      {"character spacing", &narrow, {str("AB")}, 1, 0, {{"AB", 0, 12}}, 12},
      {"under character spacing, a gap of the font's own space width parts glyphs", &spaced, {str("AB")}, 2.5f, 0,
       {{"A ", 0, 5}, {"B", 7.5f, 5}}, 15},
      {"parted glyphs keep one space at a space glyph", &spaced, {str("A B")}, 3, 0,
       {{"A ", 0, 8}, {"B", 13.5f, 8}}, 21.5f},
      {"the same spacing under a wide space joins", &wide_space, {str("AB")}, 2.5f, 0, {{"AB", 0, 15}}, 15},
      {"a TJ number that takes the spacing back joins", &spaced, {str("A"), make_integer(250), str("B")}, 2.5f, 0,
       {{"AB", 0, 12.5f}}, 12.5f},
      {"character spacing of half an em still joins", &narrow, {str("AB")}, 5, 0, {{"AB", 0, 20}}, 20},
      {"character spacing wider than half an em spreads digits apart", &narrow, {str("12"), make_integer(200), str("3")},
       20, 0, {{"1 ", 0, 5}, {"2 ", 25, 5}, {"3", 48, 5}}, 73},
      {"and each ends where its glyph does", &narrow, {str("1B")}, 20, 0, {{"1 ", 0, 5}, {"B", 25, 5}}, 50},
      {"word spacing on code 32", &narrow, {str("A B")}, 0, 3, {{"A ", 0, 5}, {"B", 13, 5}}, 18},
      {"negative width clamps to 0", &narrow, {str("AB")}, -6, 0, {{"AB", 0, 0}}, -2},
      {"no font: half an em per byte", nullptr, {str("A B")}, 0, 2, {{"A ", 0, 5}, {"B", 12, 5}}, 17},
      {"nothing shown", &narrow, {}, 0, 0, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case passes size 10 with its own character and word spacing.
    ShownText shown = show_text(c.font, c.elements, 10, c.char_spacing, c.word_spacing);
    EXPECT_EQ(pieces_of(shown), c.pieces);
    EXPECT_FLOAT_EQ(shown.advance, c.advance);
  }
}

// With -10 Tf, glyph advances run negative, yet the split stays "AB " and "C" with or without
// character spacing.
TEST(show_text_test, a_negative_size_keeps_words_whole) {
  // Scanners write a mirrored Tf (-15 Tf): the glyphs run backwards.
  FontRecord font;
  // Only the space has its own width. The other glyphs use the default.
  font.widths = {{' ', 250}};
  for (float char_spacing : {0.0f, 1.0f}) {
    const Object element = str("AB C");
    ShownText shown = show_text(&font, {&element, 1}, -10, char_spacing, 0);
    ASSERT_EQ(shown.pieces.size(), 2u) << char_spacing;
    EXPECT_EQ(shown.pieces[0].text, "AB ");
    EXPECT_EQ(shown.pieces[1].text, "C");
  }
}

TEST(show_text_test, two_byte_fonts_use_cid_widths_and_no_word_spacing) {
  FontRecord cid;
  cid.two_byte = true;
  cid.default_width = 1000;
  // Code 0x41 is 6 points and codes 0x20 and 0x42 take the default 10. Word spacing 5 is not added
  // at 0x0020, so B starts at 16 and the advance is 6 + 10 + 10 = 26.
  cid.widths = {{0x41, 600}};
  const Object element = str(std::string("\x00\x41\x00\x20\x00\x42", 6));
  ShownText shown = show_text(&cid, {&element, 1}, 10, 0, 5);
  EXPECT_EQ(pieces_of(shown), (std::vector<Piece>{{"A ", 0, 6}, {"B", 16, 10}}));
  EXPECT_FLOAT_EQ(shown.advance, 26);
}

// The second call, writing into the same ShownText, must leave only its own piece at x 0 with
// width 20, so earlier pieces and offsets are not carried over.
TEST(show_text_test, reuses_the_output_buffer) {
  FontRecord font;
  ShownText shown;
  const Object first = str("one two three");
  const Object second = str("four");
  show_text(&font, {&first, 1}, 10, 0, 0, shown);
  EXPECT_EQ(shown.pieces.size(), 3u);
  show_text(&font, {&second, 1}, 10, 0, 0, shown);
  EXPECT_EQ(pieces_of(shown), (std::vector<Piece>{{"four", 0, 20}}));
}

}  // namespace
}  // namespace quirelle
