/*
 * Tests the base encoding tables and name lookups, then runs reader_page_text over content streams
 * drawn on a one-page Document and compares the extracted string. page_document stores every
 * object in doc.objects under object_key. The fonts and the Form XObject sit in the Resources of
 * the Pages node (object 1), so the page (object 2) reaches them only through its Parent
 * reference. expect_texts builds a fresh document for each case. The error and recursion tests
 * edit a built document directly.
 */
#include "text/reader_page_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "text/base_encodings.h"

namespace quirelle {
namespace {

// One table lookup. An expected value of 0 means the encoding leaves that code without a
// character.
struct CodeCase {
  BaseEncoding encoding;
  unsigned code;
  char32_t expected;  // 0: undefined
};

// Samples printable, quote, ligature and accented codes in each table, plus codes each table
// leaves at 0. For example, standard 0x80 and mac_roman 0xF0 give 0, while win_ansi 0x80 gives the
// euro sign.
TEST(BaseEncodingTest, KnownCodes) {
  using enum BaseEncoding;
  const std::vector<CodeCase> cases = {
      {standard, 0x41, U'A'},      {standard, 0x27, 0x2019},    {standard, 0x60, 0x2018},
      {standard, 0xAE, 0xFB01},    {standard, 0xA4, 0x2044},    {standard, 0xE1, 0x00C6},
      {standard, 0xFB, 0x00DF},    {standard, 0x80, 0},         {standard, 0x0A, 0},
      {win_ansi, 0x41, U'A'},      {win_ansi, 0x80, 0x20AC},    {win_ansi, 0x93, 0x201C},
      {win_ansi, 0x9F, 0x0178},    {win_ansi, 0xE9, 0x00E9},    {win_ansi, 0xAD, 0x002D},
      {win_ansi, 0x81, 0x2022},    {win_ansi, 0x7F, 0x2022},         {mac_roman, 0x8E, 0x00E9},
      {mac_roman, 0xD2, 0x201C},   {mac_roman, 0xA5, 0x2022},   {mac_roman, 0xDB, 0x00A4},
      {mac_roman, 0xF0, 0},        {pdf_doc, 0x18, 0x02D8},     {pdf_doc, 0x80, 0x2022},
      {pdf_doc, 0xA0, 0x20AC},     {pdf_doc, 0xE9, 0x00E9},     {pdf_doc, 0x9F, 0},
      {pdf_doc, 0xAD, 0},          {symbol, 0x61, 0x03B1},      {symbol, 0x44, 0x0394},
      {symbol, 0x57, 0x03A9},      {symbol, 0xB9, 0x2260},      {symbol, 0xF2, 0x222B},
      {symbol, 0x20, U' '},        {symbol, 0x60, 0},           {symbol, 0xF0, 0},
  };
  for (const auto& c : cases) {
    // Labels a failure with the encoding as an integer and the code in hex, so the failing row of
    // the table can be found.
    SCOPED_TRACE(testing::Message() << int(c.encoding) << " code " << std::hex << c.code);
    EXPECT_EQ(base_encoding_table(c.encoding)[c.code], c.expected);
  }
}

// Every printable ASCII code from 0x20 to 0x7E must map to itself in the four Latin tables. Symbol
// is left out because its letters map to Greek, as KnownCodes shows for 0x61.
TEST(BaseEncodingTest, LatinEncodingsAgreeOnAscii) {
  for (auto encoding : {BaseEncoding::standard, BaseEncoding::win_ansi, BaseEncoding::mac_roman,
                        BaseEncoding::pdf_doc}) {
    for (char32_t c = 0x20; c < 0x7F; ++c) {
      // StandardEncoding sends 0x27 and 0x60 to U+2019 and U+2018, as KnownCodes checks, so only
      // those two codes are skipped.
      if (encoding == BaseEncoding::standard && (c == 0x27 || c == 0x60)) continue;  // curly quotes
      EXPECT_EQ(base_encoding_table(encoding)[c], c) << int(encoding) << " " << unsigned(c);
    }
  }
}

// Names outside the four known encodings, and unknown glyph names, give nullopt rather than a
// default.
TEST(BaseEncodingTest, NamesAndGlyphNames) {
  EXPECT_EQ(base_encoding_named("WinAnsiEncoding"), BaseEncoding::win_ansi);
  EXPECT_EQ(base_encoding_named("MacRomanEncoding"), BaseEncoding::mac_roman);
  EXPECT_EQ(base_encoding_named("StandardEncoding"), BaseEncoding::standard);
  EXPECT_EQ(base_encoding_named("PDFDocEncoding"), BaseEncoding::pdf_doc);
  EXPECT_EQ(base_encoding_named("MacExpertEncoding"), std::nullopt);
  EXPECT_EQ(base_glyph_code_point("alpha"), char32_t(0x03B1));
  EXPECT_EQ(base_glyph_code_point("Delta"), char32_t(0x0394));
  EXPECT_EQ(base_glyph_code_point("currency"), char32_t(0x00A4));
  EXPECT_EQ(base_glyph_code_point("nosuchglyph"), std::nullopt);
}

// All objects here use generation 0.
ObjectId id(uint32_t n) { return ObjectId{n, 0}; }

// Every dictionary built here passes through finish_dictionary before use.
// SelfDrawingFormsAreBounded calls it again after appending to a copied page dictionary.
Dictionary dict(std::vector<std::pair<std::string, Object>> entries) {
  Dictionary d{std::move(entries)};
  finish_dictionary(d);
  return d;
}

// The Encoding entry is added only for a non-null argument. With the default argument the font has
// no Encoding at all, which the "Standard by default" case relies on.
Object simple_font(std::string base_font, Object encoding = make_null()) {
  std::vector<std::pair<std::string, Object>> entries = {
      {"Type", make_name("Font")}, {"Subtype", make_name("Type1")}, {"BaseFont", make_name(base_font)}};
  if (!encoding.is(ObjectKind::Null)) entries.emplace_back("Encoding", std::move(encoding));
  return make_dictionary(dict(std::move(entries)));
}

// An empty base leaves out BaseEncoding, so the Differences apply over the font's own default. For
// FYD that default is Symbol's table.
Object differences(std::string base, std::vector<Object> items) {
  std::vector<std::pair<std::string, Object>> entries = {{"Differences", make_array(std::move(items))}};
  if (!base.empty()) entries.emplace_back("BaseEncoding", make_name(base));
  return make_dictionary(dict(std::move(entries)));
}

// bfchar maps 0x41 to U+005A and 0x0001 to U+0048. bfrange maps 0x0002 to U+0069 and 0x0003 to
// U+006A. The Type0 case <000100020003263A0042> reads "Hij" from the map, then 263A and 0042,
// which the map lacks, as Identity code points.
const char* const tounicode_cmap =
    "begincmap 2 beginbfchar <41> <005A> <0001> <0048> endbfchar "
    "1 beginbfrange <0002> <0003> <0069> endbfrange endcmap";

// One page (object 2) showing `content`, with a font for every case below.
Document page_document(std::string content) {
  Document doc;
  // Assignment replaces any object already stored under the same id.
  auto put = [&](uint32_t n, Object o) { doc.objects[object_key(id(n))] = std::move(o); };
  // Object 10 is the ToUnicode stream shared by FU, F0 and FV.
  put(10, make_stream({}, tounicode_cmap));
  // Object 11 is F0's descendant font, carrying only DW 2000. Each F0 glyph therefore spans 2 em,
  // or 20 points at 10 Tf. In "CID widths too", 20 0 Td lands exactly at the first glyph's end, so
  // "HH" joins without a space.
  put(11, make_dictionary(dict({{"DW", make_integer(2000)}})));
  // Each font is named by the cases that use it. FWide gives code 97 ('a') a width of 2000, so one
  // 'a' spans 20 points at size 10. In "Widths place the next show", 20 0 Td puts the second 'a'
  // right where the first one ends, and "aa" joins.
  std::vector<std::pair<std::string, Object>> fonts = {
      {"FW", simple_font("Helvetica", make_name("WinAnsiEncoding"))},
      {"FM", simple_font("Times-Roman", make_name("MacRomanEncoding"))},
      {"FS", simple_font("ABCDEF+Courier")},
      {"FY", simple_font("Symbol")},
      {"FYD", simple_font("Symbol", differences("", {make_integer(66), make_name("bullet")}))},
      {"FD", simple_font("Helvetica", differences("WinAnsiEncoding",
                                                  {make_integer(65), make_name("eacute"), make_name("bullet"),
                                                   make_integer(70), make_name("alpha"), make_name("one.oldstyle"),
                                                   make_name("nosuchglyph")}))},
      {"FU", make_dictionary(dict({{"Subtype", make_name("TrueType")},
                                   {"Encoding", differences("", {make_integer(65), make_name("B")})},
                                   {"ToUnicode", make_reference(id(10))}}))},
      {"FWide", make_dictionary(dict({{"Subtype", make_name("Type1")},
                                      {"FirstChar", make_integer(97)},
                                      {"Widths", make_array({make_integer(2000)})}}))},
      {"F0", make_dictionary(dict({{"Subtype", make_name("Type0")},
                                   {"Encoding", make_name("Identity-H")},
                                   {"ToUnicode", make_reference(id(10))},
                                   {"DescendantFonts", make_array({make_reference(id(11))})}}))},
  };
  // These Type0 fonts carry only a predefined CMap name: no ToUnicode and no descendant fonts.
  // Their text must come from the CMap named in Encoding alone.
  auto cjk_font = [&](std::string cmap) {
    return make_dictionary(dict({{"Subtype", make_name("Type0")}, {"Encoding", make_name(std::move(cmap))}}));
  };
  fonts.emplace_back("FGBK", cjk_font("GBK-EUC-H"));
  fonts.emplace_back("FRKSJ", cjk_font("90ms-RKSJ-H"));
  fonts.emplace_back("FUCS", cjk_font("UniJIS-UCS2-H"));
  fonts.emplace_back("FJIS", cjk_font("H"));
  // Identity-V makes successive shows run down a column. The vertical case reads that run as one
  // line and starts a new line after the 0 -30 Td.
  fonts.emplace_back("FV", make_dictionary(dict({{"Subtype", make_name("Type0")},
                                                 {"Encoding", make_name("Identity-V")},
                                                 {"ToUnicode", make_reference(id(10))}})));
  // The form has no Resources of its own. Its FW show is still decoded, as "text in a Form
  // XObject" expects.
  Object form = make_stream(dict({{"Subtype", make_name("Form")}}), "BT /FW 10 Tf (form text) Tj ET");
  // Font and XObject resources are placed on the Pages node, so lookups must follow the page's
  // Parent.
  put(1, make_dictionary(dict({{"Type", make_name("Pages")},
                               {"Resources", make_dictionary(dict({{"Font", make_dictionary(dict(std::move(fonts)))},
                                                                   {"XObject", make_dictionary(dict({{"X1", form}}))}}))}})));
  // Object 4 holds the content under test and is the page's Contents.
  put(4, make_stream({}, std::move(content)));
  put(2, make_dictionary(dict({{"Type", make_name("Page")}, {"Parent", make_reference(id(1))},
                               {"Contents", make_reference(id(4))}})));
  // Only one page is listed, so 1 is the only page number that succeeds. The Errors test shows
  // that the numbers are 1-based.
  doc.pages = {id(2)};
  return doc;
}

struct TextCase {
  const char* what;
  std::string content;
  std::string expected;
};

// ASSERT_TRUE ends the case with text.error before *text.value is read, so an error value is never
// dereferenced.
void expect_texts(const std::vector<TextCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto text = reader_page_text(page_document(c.content), 1);
    ASSERT_TRUE(text.ok()) << text.error;
    EXPECT_EQ(*text.value, c.expected);
  }
}

// A worked FD case: its Differences start at 65 over WinAnsi. A is eacute, B is bullet, C keeps
// its base 'C', and \xE9 is WinAnsi é. In "FGH", F is alpha, G is one.oldstyle read as "1" once
// its suffix is dropped, and H keeps the base letter because nosuchglyph is unknown.
TEST(ReaderPageTextTest, DecodesThroughEncodings) {
  expect_texts({
      {"WinAnsi", "BT /FW 10 Tf (caf\xE9 \x93q\x94 \x80) Tj ET", "caf\u00e9 \u201cq\u201d \u20ac"},
      {"MacRoman", "BT /FM 10 Tf (caf\x8E \xD2q\xD3) Tj ET", "caf\u00e9 \u201cq\u201d"},
      {"Standard by default", "BT /FS 10 Tf (it's \x60x' \xAEne) Tj ET", "it\u2019s \u2018x\u2019 fine"},
      {"Symbol font's own encoding", "BT /FY 10 Tf (a+D\xB9) Tj ET", "\u03b1+\u0394\u2260"},
      {"Symbol base under Differences", "BT /FY 10 Tf (a) Tj /FYD 10 Tf (aB) Tj ET", "\u03b1\u03b1\u2022"},
      {"Differences override the base", "BT /FD 10 Tf (ABC\xE9) Tj ET", "\u00e9\u2022C\u00e9"},
      {"Differences: base names, suffixes, unknown names", "BT /FD 10 Tf (FGH) Tj ET", "\u03b11H"},
      {"ToUnicode wins over Differences", "BT /FU 10 Tf (AB) Tj ET", "ZB"},
      {"Type0 through ToUnicode, then Identity", "BT /F0 10 Tf <000100020003263A0042> Tj ET",
       "Hij\u263aB"},
      {"GBK CMap", "BT /FGBK 10 Tf (\xD6\xD0" "A) Tj ET", "\u4e2dA"},
      {"Shift-JIS CMap, one- and two-byte codes", "BT /FRKSJ 10 Tf (\x82\xA0" "A\x82\xA2) Tj ET", "\u3042A\u3044"},
      {"UCS-2 CMap", "BT /FUCS 10 Tf <30423044> Tj ET", "\u3042\u3044"},
      {"JIS row and cell CMap", "BT /FJIS 10 Tf <24222424> Tj ET", "\u3042\u3044"},
      {"unknown font reads as Standard", "BT /Nope 10 Tf (it's) Tj ET", "it\u2019s"},
      {"control codes are dropped", "BT /FW 10 Tf (a\x01\x02z) Tj ET", "az"},
  });
}

// In the TJ case at 10 Tf, -300 and -251 move 3 and 2.51 points and open a space, while -100 (1
// point) and 200 do not. The space already in " e" is not doubled. In the cm case, the 2x scale
// doubles both the offsets and the size. 0 -3 Td stays on the line, while 0 -6 Td starts a new
// one, so the line test follows the offset relative to the size.
TEST(ReaderPageTextTest, LinesAndSpaces) {
  expect_texts({
      {"Td to the next line", "BT /FW 10 Tf 0 700 Td (one) Tj 0 -12 Td (two) Tj ET", "one\ntwo"},
      {"small Td on the same line", "BT /FW 10 Tf 0 700 Td (a) Tj 5 2 Td (b) Tj ET", "ab"},
      {"Td gap on the same line", "BT /FW 10 Tf 0 700 Td (ab) Tj 20 0 Td (cd) Tj ET", "ab cd"},
      {"successive shows continue", "BT /FW 10 Tf (ab) Tj (cd) Tj ET", "abcd"},
      {"Widths place the next show", "BT /FWide 10 Tf (a) Tj 20 0 Td (a) Tj ET", "aa"},
      {"CID widths too", "BT /F0 10 Tf <0001> Tj 20 0 Td <0001> Tj ET", "HH"},
      {"TD and T*", "BT /FW 10 Tf 0 700 TD (a) Tj 0 -14 TD (b) Tj T* (c) Tj ET", "a\nb\nc"},
      {"TL and T*", "BT /FW 10 Tf 12 TL (a) Tj T* (b) Tj ET", "a\nb"},
      {"Tm to another line", "BT /FW 10 Tf 1 0 0 1 0 700 Tm (a) Tj 1 0 0 1 0 650 Tm (b) Tj ET", "a\nb"},
      {"Tm along the line", "BT /FW 10 Tf 1 0 0 1 0 700 Tm (a) Tj 1 0 0 1 40 700 Tm (b) Tj ET", "a b"},
      {"BT on another line", "BT /FW 10 Tf 0 700 Td (a) Tj ET BT /FW 10 Tf 0 600 Td (b) Tj ET", "a\nb"},
      {"BT on the same line", "BT /FW 10 Tf 0 700 Td (a) Tj ET BT /FW 10 Tf 40 700 Td (b) Tj ET", "a b"},
      {"TJ spacing", "BT /FW 10 Tf [(a) -300 (b) -100 (c) 200 (d) -251 ( e)] TJ ET", "a bcd e"},
      {"quote", "BT /FW 10 Tf 12 TL (a) Tj (b) ' ET", "a\nb"},
      {"double quote sets spacing", "BT /FW 10 Tf 12 TL (a) Tj 0 0 (b) \" ET", "a\nb"},
      {"cm scales the line offset and the size alike",
       "2 0 0 2 0 0 cm BT /FW 10 Tf 0 300 Td (a) Tj 0 -3 Td (b) Tj 0 -6 Td (c) Tj ET", "ab\nc"},
      {"rotated text keeps its line", "BT /FW 10 Tf 0 1 -1 0 100 100 Tm (ab) Tj (cd) Tj 0 -12 Td (ef) Tj ET",
       "abcd\nef"},
      {"spaces are not doubled", "BT /FW 10 Tf (a ) Tj 40 0 Td ( b) Tj ET", "a b"},
      {"no trailing whitespace", "BT /FW 10 Tf (a) Tj 0 -20 Td ( ) Tj ET", "a"},
      {"vertical writing runs down a column",
       "BT /FV 10 Tf 100 700 Td <0001> Tj <0002> Tj -20 0 Td <0003> Tj 0 -30 Td <0001> Tj ET", "Hi\nj H"},
      {"simulated bold is read once", "BT /FW 10 Tf (bold) Tj 0.3 0.2 Td (bold) Tj 0.3 0 Td (bold) Tj ET", "bold"},
      {"repeated text apart is kept", "BT /FW 10 Tf (1) Tj 20 0 Td (1) Tj (1) Tj ET", "1 11"},
      {"text in a Form XObject", "BT /FW 10 Tf 0 700 Td (page) Tj ET /X1 Do", "page\nform text"},
      {"no text", "0 0 m 10 10 l S", ""},
      {"garbage operands", "BT /FW Tf (a) (b) Td [ (c) /x 5 ] TJ 1 2 3 Tm ET", "c"},
  });
}

// A dangling Contents reference makes the call fail instead of yielding empty text.
TEST(ReaderPageTextTest, Errors) {
  Document doc = page_document("BT /FW 10 Tf (a) Tj ET");
  EXPECT_FALSE(reader_page_text(doc, 0).ok());
  EXPECT_FALSE(reader_page_text(doc, 2).ok());
  EXPECT_TRUE(reader_page_text(doc, 1).ok());
  doc.objects.erase(object_key(id(4)));  // Contents points nowhere
  EXPECT_FALSE(reader_page_text(doc, 1).ok());
}

// Form 20 shows "x" and then draws itself twice, once shifted inside q/Q and once in place, so
// each level doubles the shows below it.
TEST(ReaderPageTextTest, SelfDrawingFormsAreBounded) {
  Document doc = page_document("/X1 Do");
  // One resources dictionary, naming X2 as object 20, serves as both the form's Resources and the
  // page's, so the form can find itself.
  Object resources = make_dictionary(dict({{"XObject", make_dictionary(dict({{"X2", make_reference(id(20))}}))}}));
  doc.objects[object_key(id(20))] = make_stream(dict({{"Subtype", make_name("Form")}, {"Resources", resources}}),
                                                "BT /FW 10 Tf (x) Tj ET q 1 0 0 1 0 -20 cm /X2 Do Q /X2 Do");
  // The page content now draws X2 instead of X1.
  doc.objects[object_key(id(4))] = make_stream({}, "/X2 Do");
  // The dereference yields a copy. It is refinished and stored back under object 2, because
  // otherwise the document would keep the page without Resources.
  Dictionary page = *dict_by_id(doc, id(2));
  page.entries.emplace_back("Resources", resources);
  finish_dictionary(page);
  doc.objects[object_key(id(2))] = make_dictionary(page);
  auto text = reader_page_text(doc, 1);
  // The count of 'x' is read only after the call is known to have succeeded.
  ASSERT_TRUE(text.ok());
  // Eight levels of a binary tree of forms: 2^8 - 1 shows.
  EXPECT_EQ(std::count(text.value->begin(), text.value->end(), 'x'), 255);
}

}  // namespace
}  // namespace quirelle
