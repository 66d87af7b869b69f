// Vertical writing: a column is a line read top to bottom, columns go right
// to left.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "text/page_spans.h"
#include "text/page_text.h"
#include "support/test_document.h"

namespace quirelle {
namespace {

using test::array;
using test::dict;
using test::name;

Object vertical_font() {
  Object info = dict({{"Registry", make_string("Adobe")}, {"Ordering", make_string("Japan1")}});
  Object descendant = dict({{"Type", name("Font")}, {"Subtype", name("CIDFontType0")}, {"BaseFont", name("Ryumin")},
                            {"CIDSystemInfo", std::move(info)}});
  return dict({{"Type", name("Font")}, {"Subtype", name("Type0")}, {"BaseFont", name("Ryumin")},
               {"Encoding", name("Identity-V")}, {"DescendantFonts", array({std::move(descendant)})}});
}

// Adobe-Japan1 CIDs 3284, 3722 and 1952 are 日, 本 and 語; two columns, the
// right one drawn second in one show, the left one glyph by glyph.
constexpr const char* two_columns =
    "BT /F1 12 Tf 1 0 0 1 100 700 Tm <07A0> Tj <0CD4> Tj ET "
    "BT /F1 12 Tf 1 0 0 1 120 700 Tm <0CD40E8A07A0> Tj ET";

TEST(VerticalText, ColumnsReadTopToBottomRightToLeft) {
  const Document doc = test::one_page_document(two_columns, vertical_font());
  EXPECT_EQ(page_text(doc, test::test_page),
            "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\n\xE8\xAA\x9E\xE6\x97\xA5");  // 日本語 / 語日
}

TEST(VerticalText, GlyphsAdvanceDownThePage) {
  const Document doc = test::one_page_document(two_columns, vertical_font());
  const std::vector<Span> spans = page_spans(doc, test::test_page);
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_FLOAT_EQ(spans[1].y, 688);  // the second show starts one glyph lower
  const Span& column = spans[2];
  EXPECT_TRUE(column.vertical);
  EXPECT_NEAR(column.angle, -M_PI / 2, 1e-4);
  EXPECT_FLOAT_EQ(column.x, 120);
  EXPECT_FLOAT_EQ(column.y, 700);
  EXPECT_FLOAT_EQ(column.width, 36);  // three glyphs of 1000/1000 x 12
}

}  // namespace
}  // namespace quirelle
