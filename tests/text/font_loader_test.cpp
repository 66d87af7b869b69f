/*
 * Tests of font loading. Each test builds font dictionaries in memory with the test_document
 * helpers, or writes one PDF file and reads it back with reader_load. It passes them to load_font,
 * load_page_fonts or load_resource_fonts and compares the resulting FontRecord fields (widths,
 * default width, encoding, ToUnicode map, style flags) with expected values. read_cid_widths and
 * type1_builtin_encoding are also called directly. Table-driven tests put numbered objects into
 * one shared Document so that cases can reach them by reference, and SCOPED_TRACE names the case
 * that fails.
 */
#include "text/font_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/font_widths.h"
#include "text/type1_encoding.h"
#include "support/pdf_file_builder.h"
#include "support/test_document.h"

namespace quirelle {
namespace {

using namespace test;

// One bfchar pair mapping code 0x41 to U+0058, so a parsed map is {{0x41, "X"}}. The ToUnicode
// tests and the style tests both use it.
const std::string cmap_a_to_x = "beginbfchar <41> <0058> endbfchar";

// Loads without a cache. The Object passed in must be a dictionary, because dict_of dereferences
// as_dict's result without a check.
FontRecord load(const Document& doc, const Object& font) { return load_font(doc, dict_of(font)); }

TEST(font_loader_test, widths_of_simple_and_cid_fonts) {
  Document doc;
  // Objects 30 to 32 form a chain of references. Object 32 is a DescendantFonts array pointing at
  // 31, and 31's W points at 30. Only the "descendants by reference" case uses them, expecting
  // code 1 at width 400.
  put(doc, 30, array({make_integer(1), array({make_integer(400)})}));
  put(doc, 31, dict({{"W", ref(30)}}));
  put(doc, 32, array({ref(31)}));
  struct Case {
    const char* what;
    Object font;
    WidthMap widths;
    float default_width;
  };
  auto type0 = [](Entries cid_font) {
    return dict({{"Subtype", name("Type0")}, {"DescendantFonts", array({dict(std::move(cid_font))})}});
  };
  auto simple = [](Object first_char, std::vector<Object> widths) {
    return dict({{"Subtype", name("Type1")}, {"FirstChar", std::move(first_char)}, {"Widths", array(std::move(widths))}});
  };
  // Traced example for the first case: W [1 [500 700] 10 12 250] gives 1→500 and 2→700 from the
  // list, then 10, 11 and 12 at 250 from the range, and DW 600 becomes the default. Simple fonts
  // default to 500 and Type0 fonts to 1000. Reals are truncated, so 333.7 becomes 333. The Type 3
  // width 1024 under a FontMatrix of 1/2048 scales to 500.
  const std::vector<Case> cases = {
      {"W list and range, DW",
       type0({{"DW", make_integer(600)},
              {"W", array({make_integer(1), array({make_integer(500), make_integer(700)}), make_integer(10),
                           make_integer(12), make_integer(250)})}}),
       {{1, 500}, {2, 700}, {10, 250}, {11, 250}, {12, 250}}, 600},
      {"Widths with a Real and a Name", simple(make_integer(32), {make_integer(250), make_real(333.7f), name("x"), make_integer(500)}),
       {{32, 250}, {33, 333}, {35, 500}}, 500},
      {"Real FirstChar is truncated", simple(make_real(65.9f), {make_integer(100)}), {{65, 100}}, 500},
      {"Type 3 widths through a FontMatrix of 1/2048",
       dict({{"Subtype", name("Type3")}, {"FirstChar", make_integer(1)}, {"Widths", array({make_integer(1024)})},
             {"FontMatrix", array({make_real(1.0f / 2048), make_integer(0), make_integer(0), make_real(1.0f / 2048),
                                   make_integer(0), make_integer(0)})}}),
       {{1, 500}}, 500},
      {"no FirstChar, no widths", simple(name("x"), {make_integer(100)}), {}, 500},
      {"no DW", type0({}), {}, 1000},
      {"Real DW truncated", type0({{"DW", make_real(600.9f)}}), {}, 600},
      {"DW of another kind", type0({{"DW", name("x")}}), {}, 1000},
      {"no descendant", dict({{"Subtype", name("Type0")}, {"DW", make_integer(5)}}), {}, 1000},
      {"descendants by reference", dict({{"Subtype", name("Type0")}, {"DescendantFonts", ref(32)}}), {{1, 400}}, 1000},
      {"range without width", type0({{"W", array({make_integer(5), make_integer(6)})}}), {{5, 1000}, {6, 1000}}, 1000},
      {"range below its start", type0({{"W", array({make_integer(10), make_integer(5), make_integer(300)})}}), {}, 1000},
      {"range end not a number", type0({{"W", array({make_integer(7), name("x"), make_integer(300)})}}), {{7, 300}}, 1000},
      {"leading junk skipped", type0({{"W", array({name("x"), make_integer(1), array({make_integer(100)})})}}), {{1, 100}}, 1000},
      {"list keeps places", type0({{"W", array({make_integer(1), array({make_integer(100), name("x"), make_real(300.5f)})})}}),
       {{1, 100}, {3, 300}}, 1000},
      {"lone last code", type0({{"W", array({make_integer(1), array({make_integer(100)}), make_integer(5)})}}), {{1, 100}}, 1000},
      {"codes outside two bytes", type0({{"W", array({make_integer(-1), make_integer(1), make_integer(9),
                                                     make_integer(70000), array({make_integer(1)})})}}),
       {{0, 9}, {1, 9}}, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FontRecord font = load(doc, c.font);
    EXPECT_EQ(font.widths, c.widths);
    EXPECT_EQ(font.default_width, c.default_width);
  }
}

// The first range ends at 4294967295, but the map stops at code 65535, leaving 65536 entries.
TEST(font_loader_test, width_ranges_are_bounded) {
  // One range over every 32-bit code, then a thousand full two-byte ranges:
  // the expansion stops at the two-byte code space and the total budget.
  WidthMap widths;
  read_cid_widths(Array{{make_integer(0), make_integer(4294967295), make_integer(7)}}, widths);
  EXPECT_EQ(widths.size(), 65536u);
  EXPECT_EQ(widths.at(65535), 7);

  std::vector<Object> many;
  for (int i = 0; i < 1000; ++i) {
    many.push_back(make_integer(0));
    many.push_back(make_integer(65535));
    many.push_back(make_integer(i));
  }
  // Every range covers all 65536 codes with width i, so the map size cannot show how many ranges
  // ran. The width left at code 0 does show it: 3 means ranges 0 to 3 were written and none after
  // them.
  WidthMap repeated;
  read_cid_widths(Array{many}, repeated);
  EXPECT_EQ(repeated.size(), 65536u);
  EXPECT_EQ(repeated.at(0), 3);  // the fourth range was the last one expanded
}

// Object 41 reaches its Differences array [65 /B] through reference 40, for the "by reference"
// case.
TEST(font_loader_test, differences_encoding) {
  Document doc;
  put(doc, 40, array({make_integer(65), name("B")}));
  put(doc, 41, dict({{"Differences", ref(40)}}));
  struct Case {
    const char* what;
    Object encoding;
    CodeTextMap expected;
  };
  auto differences = [](std::vector<Object> items) { return dict({{"Differences", array(std::move(items))}}); };
  // Differences semantics traced: in [24 /fi /unknownglyph /fl], the unknown name still takes code
  // 25 without storing text, so fl lands on 26. A string item is not a name and moves nothing
  // forward. A code of 4294967295 takes A, and B is dropped instead of wrapping round to 0.
  const std::vector<Case> cases = {
      {"unknown names advance", differences({make_integer(24), name("fi"), name("unknownglyph"), name("fl")}),
       {{24, "fi"}, {26, "fl"}}},
      {"starts at code 0", differences({name("A")}), {{0, "A"}}},
      {"Real codes are truncated", differences({make_real(65.7f), name("A")}), {{65, "A"}}},
      {"negative codes clamp to 0", differences({make_integer(-3), name("A")}), {{0, "A"}}},
      {"other kinds do not advance", differences({make_integer(65), make_string("x"), name("A")}), {{65, "A"}}},
      {"later entries replace", differences({make_integer(65), name("A"), make_integer(65), name("B")}), {{65, "B"}}},
      {"the last code does not wrap", differences({make_integer(4294967295), name("A"), name("B")}), {{4294967295u, "A"}}},
      {"by reference", ref(41), {{65, "B"}}},
      {"Differences not an array", dict({{"Differences", name("x")}}), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Codes 0x80 to 0x9F take WinAnsi's text under Differences without a
    // base (tested with the base encodings); these cases are about parsing.
    CodeTextMap got = load(doc, dict({{"Subtype", name("Type1")}, {"Encoding", c.encoding}})).encoding;
    // Codes 0x80 to 0x9F are removed because Differences without a base encoding bring WinAnsi
    // text there. Keeping them would add those codes to every expected map.
    std::erase_if(got, [](const auto& entry) { return entry.first >= 0x80 && entry.first <= 0x9F; });
    EXPECT_EQ(got, c.expected);
  }
  // A Type0 font builds no simple-font encoding, even when given Differences.
  EXPECT_TRUE(load(doc, dict({{"Subtype", name("Type0")}, {"Encoding", differences({name("A")})}})).encoding.empty());
}

// A font's text for one code, or nothing when the encoding leaves the code
// to the one-byte fallback.
std::optional<std::string> encoded(const FontRecord& font, uint32_t code) {
  // Returning nullopt for an absent code keeps "left to the fallback" apart from a code mapped to
  // some text.
  auto it = font.encoding.find(code);
  if (it == font.encoding.end()) return std::nullopt;
  return it->second;
}

// Object 42 is a bare name, so "MacRoman by reference" checks that an Encoding given by reference
// is resolved before it is read.
TEST(font_loader_test, named_base_encodings_with_differences_on_top) {
  Document doc;
  put(doc, 42, name("MacRomanEncoding"));
  auto font = [](const char* subtype, Object encoding) {
    return dict({{"Subtype", name(subtype)}, {"Encoding", std::move(encoding)}});
  };
  auto based = [](const char* base, std::vector<Object> differences) {
    return dict({{"BaseEncoding", name(base)}, {"Differences", array(std::move(differences))}});
  };
  struct Case {
    const char* what;
    Object font;
    uint32_t code;
    std::optional<std::string> expected;
  };
  // With a WinAnsi base and Differences only at 65, code 0x93 keeps WinAnsi's left double quote.
  // Differences at 0x93 replace that text, except when the name (g123) has no known text. A Type 3
  // font ignores BaseEncoding, and symbol fonts (ZapfDingbats, Wingdings) do not take WinAnsi.
  const std::vector<Case> cases = {
      {"WinAnsi right quote", font("Type1", name("WinAnsiEncoding")), 0x92, "\u2019"},
      {"WinAnsi en dash", font("TrueType", name("WinAnsiEncoding")), 0x96, "\u2013"},
      {"WinAnsi Latin-1 half", font("TrueType", name("WinAnsiEncoding")), 0xE9, "\u00e9"},
      {"WinAnsi unused code is a bullet", font("Type1", name("WinAnsiEncoding")), 0x81, "\u2022"},
      {"WinAnsi control code stays unmapped", font("Type1", name("WinAnsiEncoding")), 0x07, std::nullopt},
      {"MacRoman left double quote", font("Type1", name("MacRomanEncoding")), 0xD2, "\u201c"},
      {"MacRoman by reference", font("TrueType", ref(42)), 0x8E, "\u00e9"},
      {"Standard right quote", font("Type1", name("StandardEncoding")), 0x27, "\u2019"},
      {"Standard fi ligature", font("MMType1", name("StandardEncoding")), 0xAE, "\ufb01"},
      {"BaseEncoding under Differences", font("Type1", based("WinAnsiEncoding", {make_integer(65), name("B")})),
       0x93, "\u201c"},
      {"Differences replace the base", font("Type1", based("WinAnsiEncoding", {make_integer(0x93), name("B")})),
       0x93, "B"},
      {"an unknown name keeps the base text",
       font("Type1", based("WinAnsiEncoding", {make_integer(0x93), name("g123")})), 0x93, "\u201c"},
      {"Type 3 Differences alone define the encoding",
       font("Type3", based("WinAnsiEncoding", {make_integer(65), name("B")})), 0x93, std::nullopt},
      {"no base encoding: the code is left to the fallback", font("Type1", dict({})), 0x93, std::nullopt},
      {"Differences without a base: WinAnsi, not a control code, at 0x95",
       font("Type1", dict({{"Differences", array({make_integer(39), name("quotesingle")})}})), 0x95, "\u2022"},
      {"and the Differences still win there",
       font("Type1", dict({{"Differences", array({make_integer(0x96), name("endash")})}})), 0x96, "\u2013"},
      {"while other codes stay with the fallback",
       font("Type1", dict({{"Differences", array({make_integer(39), name("quotesingle")})}})), 0xE9, std::nullopt},
      {"a Type 3 font's Differences get no WinAnsi",
       font("Type3", dict({{"Differences", array({make_integer(39), name("quotesingle")})}})), 0x95, std::nullopt},
      {"nor a symbol font's",
       dict({{"Subtype", name("Type1")}, {"BaseFont", name("ZapfDingbats")},
             {"Encoding", dict({{"Differences", array({make_integer(39), name("a1")})}})}}),
       0x95, std::nullopt},
      {"PDFDocEncoding is no font encoding", font("Type1", name("PDFDocEncoding")), 0x80, std::nullopt},
      {"an unknown name", font("Type1", name("MacExpertEncoding")), 0x41, std::nullopt},
      {"a symbol font keeps its own encoding",
       dict({{"Subtype", name("TrueType")}, {"BaseFont", name("Wingdings-Regular")},
             {"Encoding", name("WinAnsiEncoding")}}),
       0xA7, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(encoded(load(doc, c.font), c.code), c.expected);
  }
  // Named encodings are likewise ignored for Type0 fonts.
  EXPECT_TRUE(load(doc, font("Type0", name("WinAnsiEncoding"))).encoding.empty());
}

// The optional tells two outcomes apart: nullopt means no map was loaded, while an empty map means
// a stream was read but had no bfchar or bfrange blocks.
TEST(font_loader_test, tounicode_sources) {
  struct Case {
    const char* what;
    Object entry;
    std::optional<CodeTextMap> expected;
  };
  Document doc;
  // Object 52 names a filter that cannot decode, object 53 has no CMap blocks, and object 54 is a
  // reference to 50, so one lookup has to follow two references.
  put(doc, 50, stream({}, cmap_a_to_x));
  put(doc, 52, stream({{"Filter", name("NoSuchDecode")}}, cmap_a_to_x));  // a filter that fails
  put(doc, 53, stream({}, "junk without blocks"));
  put(doc, 54, ref(50));
  const CodeTextMap a_to_x = {{0x41, "X"}};
  // Only indirect streams count: a stream placed directly in the dictionary, or a name, gives
  // nullopt. Reference 60 fails outright because a Document built in memory has no file bytes to
  // scan.
  const std::vector<Case> cases = {
      {"stream by reference", ref(50), a_to_x},
      {"reference to a reference", ref(54), a_to_x},
      {"filter fails, raw data used", ref(52), a_to_x},
      {"no blocks gives an empty map", ref(53), CodeTextMap{}},
      {"direct stream ignored", stream({}, cmap_a_to_x), std::nullopt},
      {"name ignored", name("Identity-H"), std::nullopt},
      {"missing object, no file to look in", ref(60), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(load(doc, dict({{"ToUnicode", c.entry}})).tounicode, c.expected);
  }
}

// Damaged files often lose the cross-reference entry of the CMap, or point
// it at an older definition, while the object itself is intact in the file.
TEST(font_loader_test, tounicode_found_by_a_scan_of_the_file) {
  // Object 62 carries this text under ASCIIHexDecode; the trailing > ends the hex data.
  const std::string hex_cmap = "626567696E626663686172203C34313E203C303035383E20656E64626663686172>";  // cmap_a_to_x
  // The cross-reference table lists only objects written with object() or stream(): 1, 2, 3, an
  // empty stream 51 and a non-stream 55. The raw() objects after them are in the file but not in
  // the table.
  PdfFileBuilder b;
  b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>");
  b.stream(51, "", "");
  b.object(55, "<< >>");
  // Object 60's Length of 999 does not match its data, and CRLF surrounds the data, so the scan
  // has to find endstream itself rather than trust Length.
  b.raw("60 0 obj\n<< /Length 999 >>\nstream\r\n" + cmap_a_to_x + "\r\nendstream\nendobj\n");
  b.raw("62 0 obj\n<< /Filter /ASCIIHexDecode >>\nstream\n" + hex_cmap + "\nendstream\nendobj\n");
  b.raw("51 0 obj\n<< >>\nstream\n" + cmap_a_to_x + "\nendstream\nendobj\n");
  b.raw("55 0 obj\n<< >>\nstream\n" + cmap_a_to_x + "\nendstream\nendobj\n");
  // Object 61 is never written, so neither the table nor a scan can find it.
  b.classic_table("/Root 1 0 R /Size 63");
  auto doc = reader_load(b.bytes());
  ASSERT_TRUE(doc.ok()) << doc.error;
  ASSERT_EQ(page_list(*doc.value).size(), 1u);

  struct Case {
    const char* what;
    uint32_t number;
    std::optional<CodeTextMap> expected;
  };
  const CodeTextMap a_to_x = {{0x41, "X"}};
  const std::vector<Case> cases = {
      {"missing from the table, found in the file", 60, a_to_x},
      {"found in the file and decoded", 62, a_to_x},
      {"missing from the table and the file", 61, std::nullopt},
      {"empty stream, a later one in the file", 51, a_to_x},
      {"not a stream, a later stream in the file", 55, a_to_x},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case is loaded with a fresh FontCache and again without one, and both loads must give
    // the same map.
    FontCache cache;
    const Dictionary font = dict_of(dict({{"ToUnicode", ref(c.number)}}));
    EXPECT_EQ(load_font(*doc.value, font, &cache).tounicode, c.expected);
    EXPECT_EQ(load_font(*doc.value, font).tounicode, c.expected);
  }
}

TEST(font_loader_test, type1_builtin_encoding_entries) {
  struct Case {
    const char* what;
    std::string program;
    CodeTextMap expected;
  };
  // Each run has the form "dup CODE /NAME put". Names are turned into text through the glyph table
  // (seven→7), a name made of digits stands for itself, and unknown names (foo) are dropped. Codes
  // above 32 bits, negative codes, codes with letters and a lone sign are all rejected. Reading
  // stops at eexec.
  const std::vector<Case> cases = {
      {"two runs", "/Encoding 256 array\ndup 65 /A put\ndup 66 /B put\nreadonly def", {{65, "A"}, {66, "B"}}},
      {"glyph table and digits", "dup 55 /seven put dup 56 /8 put dup 57 /foo put", {{55, "7"}, {56, "8"}}},
      {"plus sign", "dup +65 /A put", {{65, "A"}}},
      {"bad codes", "dup -65 /A put dup 4294967296 /B put dup 6x /C put dup + /D put", {}},
      {"largest code", "dup 4294967295 /A put", {{4294967295u, "A"}}},
      {"name needs a solidus", "dup 65 A put", {}},
      {"later runs replace", "dup 65 /A put dup 65 /B put", {{65, "B"}}},
      {"Unicode whitespace splits", "dup\u00a065\u2028/A\tput", {{65, "A"}}},
      {"encrypted part not read", "dup 65 /A put currentfile eexec dup 66 /B put", {{65, "A"}}},
      {"invalid UTF-8 is a token of its own", "dup 65 /A put \xff dup 66 /B put", {{65, "A"}, {66, "B"}}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(type1_builtin_encoding(c.program), c.expected);
  }
}

TEST(font_loader_test, builtin_encoding_comes_from_font_file) {
  Document doc;
  const std::string program = "%!PS-AdobeFont-1.0\ndup 65 /A put\ndup 66 /B put\ncurrentfile eexec \x81\x82";
  // The bytes after eexec are not plain text, so only the two runs before it can produce entries.
  put(doc, 70, stream({{"Length1", make_integer(40)}}, program));
  put(doc, 71, dict({{"FontFile", ref(70)}}));
  put(doc, 72, dict({{"FontFile2", ref(70)}}));
  put(doc, 73, dict({{"FontFile", stream({}, program)}}));
  const CodeTextMap ab = {{65, "A"}, {66, "B"}};
  auto font = [](Entries entries) {
    entries.emplace_back("Subtype", name("Type1"));
    return dict(std::move(entries));
  };
  EXPECT_EQ(load(doc, font({{"FontDescriptor", ref(71)}})).encoding, ab);
  // Differences replace the program's encoding instead of layering on top of it: 65 becomes Z and
  // 66 disappears.
  const CodeTextMap differenced =
      load(doc, font({{"FontDescriptor", ref(71)},
                      {"Encoding", dict({{"Differences", array({make_integer(65), name("Z")})}})}}))
          .encoding;
  EXPECT_EQ(differenced.at(65), "Z");
  EXPECT_FALSE(differenced.contains(66));
  // A named encoding replaces the program's own.
  EXPECT_EQ(load(doc, font({{"FontDescriptor", ref(71)}, {"Encoding", name("StandardEncoding")}})).encoding.at(0x27),
            "\u2019");
  // A builtin encoding is read only through FontFile as a reference. FontFile2 (object 72), a
  // direct FontFile stream (object 73) and a Type0 font all give an empty encoding.
  EXPECT_TRUE(load(doc, font({{"FontDescriptor", ref(72)}})).encoding.empty());
  EXPECT_TRUE(load(doc, font({{"FontDescriptor", ref(73)}})).encoding.empty());  // not a reference
  EXPECT_TRUE(load(doc, dict({{"Subtype", name("Type0")}, {"FontDescriptor", ref(71)}})).encoding.empty());
}

// Object 81 is a shared descriptor with Flags 64, reached through a descendant font in the
// fallback cases.
TEST(font_loader_test, style_flags) {
  Document doc;
  put(doc, 80, stream({}, cmap_a_to_x));
  put(doc, 81, dict({{"Flags", make_integer(64)}}));
  struct Case {
    const char* what;
    Object font;
    bool bold, italic, mono, tex_text;
  };
  auto named = [](std::string base, Entries more = {}) {
    more.emplace_back("BaseFont", name(std::move(base)));
    return dict(std::move(more));
  };
  auto flagged = [](std::string base, Object flags) {
    return dict({{"BaseFont", name(std::move(base))}, {"FontDescriptor", dict({{"Flags", std::move(flags)}})}});
  };
  // Flags bits used here are 1 for FixedPitch, 64 for Italic and 262144 for ForceBold. A Real 65.9
  // truncates to 65, which is 64+1, giving italic and mono. 1e30 saturates to all bits set. Only
  // the low 32 bits of an Integer count. The Kelvin sign lower-cases to k, so the name contains
  // "black" and reads as bold. tex_text holds for TeX text fonts (CMR, CMBX) that are neither
  // Type0 nor given a ToUnicode map. A font descriptor that cannot be resolved falls back to the
  // descendant's descriptor, but one of the wrong kind does not.
  const std::vector<Case> cases = {
      {"subset TeX roman", named("ABCDEF+CMR10"), false, false, false, true},
      {"TeX roman with ToUnicode", named("ABCDEF+CMR10", {{"ToUnicode", ref(80)}}), false, false, false, false},
      {"TeX math", named("CMMI10"), false, false, false, false},
      {"TeX bold extended", named("CMBX12"), true, false, false, true},
      {"TeX in a Type0 font", named("CMR10", {{"Subtype", name("Type0")}}), false, false, false, false},
      {"medium is bold", named("Helvetica-Medium"), true, false, false, false},
      {"subset bold", named("XYZABC+Helvetica-Bold"), true, false, false, false},
      {"bold italic", named("Times-BoldItalic"), true, true, false, false},
      {"oblique courier", named("Courier-Oblique"), false, true, true, false},
      {"ForceBold", flagged("Foo", make_integer(262144)), true, false, false, false},
      {"Italic flag", flagged("Foo", make_integer(64)), false, true, false, false},
      {"FixedPitch flag", flagged("Foo", make_integer(1)), false, false, true, false},
      {"Real flags truncated", flagged("Foo", make_real(65.9f)), false, true, true, false},
      {"low 32 bits of Flags", flagged("Foo", make_integer((int64_t(1) << 32) | 64)), false, true, false, false},
      {"huge Real flags saturate", flagged("Foo", make_real(1e30f)), true, true, true, false},
      {"Unicode lower-casing (Kelvin sign)", named("BLAC\u212a"), true, false, false, false},
      {"invalid UTF-8 in the name", named("\xff" "Bold"), true, false, false, false},
      {"descendant's descriptor",
       dict({{"Subtype", name("Type0")}, {"DescendantFonts", array({dict({{"FontDescriptor", ref(81)}})})}}),
       false, true, false, false},
      {"unresolvable descriptor falls back",
       dict({{"FontDescriptor", ref(99)}, {"DescendantFonts", array({dict({{"FontDescriptor", ref(81)}})})}}),
       false, true, false, false},
      {"a descriptor of the wrong kind is none",
       dict({{"FontDescriptor", make_integer(1)}, {"DescendantFonts", array({dict({{"FontDescriptor", ref(81)}})})}}),
       false, false, false, false},
      {"no name", dict({}), false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FontRecord font = load(doc, c.font);
    EXPECT_EQ(font.bold, c.bold);
    EXPECT_EQ(font.italic, c.italic);
    EXPECT_EQ(font.mono, c.mono);
    EXPECT_EQ(font.tex_text, c.tex_text);
  }
}

// Without Subtype, the record has a simple font's default width of 500 and reads one-byte codes.
TEST(font_loader_test, defaults_for_an_empty_dictionary) {
  FontRecord font = load(Document{}, dict({}));
  EXPECT_FALSE(font.tounicode);
  EXPECT_TRUE(font.encoding.empty());
  EXPECT_TRUE(font.widths.empty());
  EXPECT_EQ(font.default_width, 500);
  EXPECT_FALSE(font.two_byte);
  // Subtype Type0 alone is enough to switch to two-byte codes.
  EXPECT_TRUE(load(Document{}, dict({{"Subtype", name("Type0")}})).two_byte);
}

// Page 1's F1 is plain_font("Courier"), in object 10, and is expected to come out monospaced.
TEST(font_loader_test, page_and_resource_fonts) {
  Document doc = one_page_document("", plain_font("Courier"));
  // A second page inherits F2 from its parent and overrides F1.
  put(doc, 90, dict({{"Resources", dict({{"Font", dict({{"F1", ref(font_object)}, {"F2", ref(font_object)}})}})}}));
  put(doc, 91, dict({{"Parent", ref(90)}, {"Resources", dict({{"Font", dict({{"F1", plain_font("Helvetica-Bold")}})}})}}));
  // Page 92 has no Resources, and object 99 does not exist; both give an empty map rather than an
  // error.
  put(doc, 92, dict({{"Type", name("Page")}}));
  PageFontMap page1 = load_page_fonts(doc, test_page);
  ASSERT_EQ(page1.size(), 1u);
  EXPECT_TRUE(page1.at("F1")->mono);
  PageFontMap page2 = load_page_fonts(doc, ObjectId{91, 0});
  ASSERT_EQ(page2.size(), 2u);
  EXPECT_TRUE(page2.at("F1")->bold);
  EXPECT_TRUE(page2.at("F2")->mono);
  EXPECT_TRUE(load_page_fonts(doc, ObjectId{92, 0}).empty());
  EXPECT_TRUE(load_page_fonts(doc, ObjectId{99, 0}).empty());

  // Entries that are not font dictionaries are dropped: F2 is an integer and F3 refers to a
  // missing object, so only F1 is left.
  put(doc, 93, dict({{"F1", ref(font_object)}, {"F2", make_integer(3)}, {"F3", ref(98)}}));
  PageFontMap form = load_resource_fonts(doc, dict_of(dict({{"Font", ref(93)}})));
  ASSERT_EQ(form.size(), 1u);
  EXPECT_TRUE(form.at("F1")->mono);
  EXPECT_TRUE(load_resource_fonts(doc, dict_of(dict({{"Font", name("x")}}))).empty());

  // With a cache, a font dictionary reached again is the same record.
  FontCache cache;
  // Page 91's inherited F2 and page 1's F1 both refer to object 10, so the cache returns one
  // shared record. Page 91's own F1 is a direct dictionary and gets a record of its own.
  PageFontMap first = load_page_fonts(doc, ObjectId{91, 0}, &cache);
  PageFontMap again = load_page_fonts(doc, test_page, &cache);
  EXPECT_EQ(first.at("F2").get(), again.at("F1").get());
  EXPECT_NE(first.at("F1").get(), again.at("F1").get());
}

}  // namespace
}  // namespace quirelle
