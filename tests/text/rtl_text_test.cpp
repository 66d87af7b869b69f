// Right-to-left scripts in logical order, whichever order the producer drew
// them in, and Arabic presentation forms as base letters.

#include <gtest/gtest.h>

#include <string>

#include "text/page_text.h"
#include "support/test_document.h"

namespace quirelle {
namespace {

using test::array;
using test::dict;
using test::name;

// A Type0 font without ToUnicode, collection or program: its codes are read
// as code points, so strings can hold Hebrew and Arabic directly.
Object unicode_font() {
  Object info = dict({{"Registry", make_string("Adobe")}, {"Ordering", make_string("Identity")}});
  Object descendant = dict({{"Type", name("Font")}, {"Subtype", name("CIDFontType2")}, {"BaseFont", name("Test")},
                            {"CIDSystemInfo", std::move(info)}});
  return dict({{"Type", name("Font")}, {"Subtype", name("Type0")}, {"BaseFont", name("Test")},
               {"Encoding", name("Identity-H")}, {"DescendantFonts", array({std::move(descendant)})}});
}

std::string text_of(const std::string& content) {
  return page_text(test::one_page_document(content, unicode_font()), test::test_page);
}

// "BT ... <hex> Tj ET" for UTF-16 hexadecimal code strings.
std::string shown(const std::string& hex) { return "BT /F1 12 Tf 72 700 Td <" + hex + "> Tj ET"; }

struct RtlCase {
  const char* what;
  std::string content;
  const char* text;
};

TEST(RtlText, LogicalOrderWhicheverOrderTheGlyphsWereDrawnIn) {
  const RtlCase cases[] = {
      // Visual order, left to right: "12:דבוע 34:ףגא" reads from its right end.
      {"visual Hebrew with numbers",
       shown("0031" "0032" "003A" "05D3" "05D1" "05D5" "05E2" "0020" "0033" "0034" "003A" "05E3" "05D2" "05D0"),
       "\xD7\x90\xD7\x92\xD7\xA3:34 \xD7\xA2\xD7\x95\xD7\x91\xD7\x93:12"},
      // Logical order: each glyph (12 wide) placed left of the one before,
      // the number's digits left to right: ע ו ב ד : 1 2 at 6 5 4 3 2 0 1.
      {"logical Hebrew with a number",
       "BT /F1 12 Tf 72 700 Td [<05E2> 2000 <05D5> 2000 <05D1> 2000 <05D3> 2000 <003A> 3000 <0031> <0032>] TJ ET",
       "\xD7\xA2\xD7\x95\xD7\x91\xD7\x93:12"},
      // A Latin word inside a right-to-left line keeps its own direction.
      {"Latin inside Hebrew", shown("05D4" "05DC" "05D0" "0020" "0050" "0044" "0046" "0020" "05D1" "05D5" "05D8" "05D9"),
       "\xD7\x99\xD7\x98\xD7\x95\xD7\x91 PDF \xD7\x90\xD7\x9C\xD7\x94"},
      // Presentation forms, visual: ﺔﻴﺑﺮﻌﻟا is العربية; ﻡﻼﺳ (a lam-alef
      // ligature between) is سلام.
      {"Arabic presentation forms", shown("FE94" "FEF4" "FE91" "FEAE" "FECC" "FEDF" "0627"),
       "\xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9"},
      {"lam-alef ligature", shown("FEE1" "FEFC" "FEB3"), "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85"},
      // Left-to-right text is left alone.
      {"Latin", shown("0048" "0069" "0020" "0033"), "Hi 3"},
  };
  for (const auto& c : cases) EXPECT_EQ(text_of(c.content), c.text) << c.what;
}

}  // namespace
}  // namespace quirelle
