// Two-byte fonts without a ToUnicode map: text from the predefined CMap, the
// Adobe character collection or the embedded font program.

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "text/page_text.h"
#include "support/test_document.h"

namespace quirelle {
namespace {

using test::array;
using test::dict;
using test::name;
using test::ref;

Object string_object(std::string bytes) { return make_string(std::move(bytes)); }

Object system_info(const std::string& ordering) {
  return dict({{"Registry", string_object("Adobe")}, {"Ordering", string_object(ordering)}, {"Supplement", make_integer(0)}});
}

// A Type0 font naming `encoding`, whose descendant is object 11.
Object type0_font(const std::string& encoding) {
  return dict({{"Type", name("Font")}, {"Subtype", name("Type0")}, {"BaseFont", name("Test")},
               {"Encoding", name(encoding)}, {"DescendantFonts", array({ref(11)})}});
}

Object cid_font(const std::string& ordering, test::Entries more = {}) {
  test::Entries entries{{"Type", name("Font")}, {"Subtype", name("CIDFontType0")}, {"BaseFont", name("Test")},
                        {"CIDSystemInfo", system_info(ordering)}};
  for (auto& entry : more) entries.push_back(std::move(entry));
  return dict(std::move(entries));
}

std::string text_of(const std::string& content, Object font, Object descendant, std::vector<std::pair<uint32_t, Object>> more = {}) {
  Document doc = test::one_page_document(content, std::move(font));
  test::put(doc, 11, std::move(descendant));
  for (auto& [number, object] : more) test::put(doc, number, std::move(object));
  return page_text(doc, test::test_page);
}

std::string file_bytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream data;
  data << in.rdbuf();
  return data.str();
}

struct PredefinedCase {
  const char* encoding;
  const char* ordering;
  const char* shown;  // hexadecimal string operand
  const char* text;
};

TEST(CidFonts, PredefinedCMapsAndCollectionsGiveTheirCharacters) {
  const PredefinedCase cases[] = {
      // GBK: two-byte Chinese codes and one-byte ASCII in one string.
      {"GBK-EUC-H", "GB1", "B9D8D3DA41", "\xE5\x85\xB3\xE4\xBA\x8E" "A"},  // 关于A
      // Unicode CMaps carry the code point; a surrogate pair is one character.
      {"UniJIS-UTF16-H", "Japan1", "65E5672C8A9ED840DC0B", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xF0\xA0\x80\x8B"},
      // Identity-H with an Adobe-Japan1 CIDSystemInfo: CIDs 3284, 3722, 1952.
      {"Identity-H", "Japan1", "0CD40E8A07A0", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},  // 日本語
      // The JIS X 0208 row/cell codes of the plain H CMap: あい.
      {"H", "Japan1", "24222424", "\xE3\x81\x82\xE3\x81\x84"},
      // Shift-JIS: 日本 and a one-byte digit.
      {"90ms-RKSJ-H", "Japan1", "93FA967B31", "\xE6\x97\xA5\xE6\x9C\xAC" "1"},
      // Korean EUC: 한국.
      {"KSC-EUC-H", "Korea1", "C7D1B1B9", "\xED\x95\x9C\xEA\xB5\xAD"},
      // Big Five: 中文.
      {"B5pc-H", "CNS1", "A4A4A4E5", "\xE4\xB8\xAD\xE6\x96\x87"},
  };
  for (const auto& c : cases) {
    const std::string content = std::string("BT /F1 12 Tf 72 700 Td <") + c.shown + "> Tj ET";
    EXPECT_EQ(text_of(content, type0_font(c.encoding), cid_font(c.ordering)), c.text) << c.encoding;
  }
}

TEST(CidFonts, UnknownCollectionsKeepCodesAsCodePoints) {
  const std::string content = "BT /F1 12 Tf 72 700 Td <00480069> Tj ET";
  EXPECT_EQ(text_of(content, type0_font("Identity-H"), cid_font("Identity")), "Hi");
}

TEST(CidFonts, WidthsOfCharacterCMapsAreKeyedByCid) {
  // "A" is CID 34 in Adobe-GB1: a width of 250 there leaves a gap before the
  // next show at 72 + 12 x 0.25 + 10; the default 1000 would overlap it.
  const std::string content = "BT /F1 12 Tf 72 700 Td <41> Tj 13 0 Td <42> Tj ET";
  Object descendant = cid_font("GB1", {{"W", array({make_integer(34), array({make_integer(250)})})}});
  EXPECT_EQ(text_of(content, type0_font("GBK-EUC-H"), std::move(descendant)), "A B");
}

TEST(CidFonts, EmbeddedTrueTypeCmapThroughCidToGidMap) {
  const std::string program = file_bytes("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf");
  ASSERT_FALSE(program.empty()) << "fonts-liberation is a test dependency";
  FT_Library library;
  FT_Face face;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  ASSERT_EQ(FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(program.data()), FT_Long(program.size()), 0, &face), 0);
  // CIDs 1, 2 and 3 stand for the glyphs of H, i and !.
  std::string cid_to_gid(2, '\0');
  for (char c : std::string("Hi!")) {
    const FT_UInt glyph = FT_Get_Char_Index(face, FT_ULong(c));
    cid_to_gid += char(glyph >> 8);
    cid_to_gid += char(glyph & 0xFF);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  Object descendant = dict({{"Type", name("Font")}, {"Subtype", name("CIDFontType2")}, {"BaseFont", name("ABCDEF+Liberation")},
                            {"CIDSystemInfo", system_info("Identity")}, {"FontDescriptor", ref(12)}, {"CIDToGIDMap", ref(13)}});
  Object descriptor = dict({{"Type", name("FontDescriptor")}, {"FontFile2", ref(14)}});
  const std::string content = "BT /F1 12 Tf 72 700 Td <000100020003> Tj ET";
  EXPECT_EQ(text_of(content, type0_font("Identity-H"), std::move(descendant),
                    {{12, std::move(descriptor)}, {13, test::stream({}, cid_to_gid)}, {14, test::stream({}, program)}}),
            "Hi!");
}

}  // namespace
}  // namespace quirelle
