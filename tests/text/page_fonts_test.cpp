/*
 * Checks that page_fonts builds a lazy lookup that loads a font only when select_font asks for it,
 * and that its answers match load_page_fonts, the full map of the page's fonts including those
 * inherited from a parent node.
 */
#include "text/page_fonts.h"

#include <gtest/gtest.h>

#include <string>

#include "text/debug_page.h"
#include "text/font_loader.h"
#include "text/page_spans.h"
#include "support/test_document.h"

namespace quirelle {
namespace {

using namespace test;

constexpr uint32_t parent_object = 3;

// Of the 1000 fonts, only object 107, named F7, has Bold in its base name, so a bold span proves
// the selected font was loaded, and a cache of one entry proves that no other font was.
TEST(page_fonts_test, a_page_loads_only_the_fonts_it_selects) {
  Document doc = one_page_document("BT /F7 12 Tf 100 700 Td (Hi) Tj ET");
  Entries fonts;
  for (uint32_t i = 0; i < 1000; ++i) {
    fonts.emplace_back("F" + std::to_string(i), ref(100 + i));
    put(doc, 100 + i, plain_font(i == 7 ? "Seven-Bold" : "Other"));
  }
  put(doc, page_object,
      dict({{"Resources", dict({{"Font", dict(std::move(fonts))}})}, {"Contents", ref(content_object)}}));
  FontCache cache;
  const std::vector<Span> spans = page_spans(doc, test_page, {&cache});
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0].text, "Hi");
  EXPECT_TRUE(spans[0].bold);
  EXPECT_EQ(cache.size(), 1u);
  // The diagnostics still list every font of the page.
  EXPECT_EQ(debug_page(doc, test_page).rfind("fonts=1000\n", 0), 0u);
}

TEST(page_fonts_test, lookups_agree_with_the_full_map) {
  // The page defines F1 unusably (a number) and F2; its parent F1 and F3.
  Document doc = one_page_document("");
  put(doc, 10, plain_font("Own-Italic"));
  put(doc, 11, plain_font("Parent-Bold"));
  put(doc, 12, plain_font("Parent-Courier"));
  put(doc, page_object, dict({{"Parent", ref(parent_object)},
                              {"Resources", dict({{"Font", dict({{"F1", make_integer(4)}, {"F2", ref(10)}})}})}}));
  put(doc, parent_object, dict({{"Resources", dict({{"Font", dict({{"F1", ref(11)}, {"F3", ref(12)}})}})}}));
  LazyFonts lazy = page_fonts(doc, test_page);
  const PageFontMap full = load_page_fonts(doc, test_page);
  // F4 is defined nowhere, so both lookups must miss it; for the other names the style flags must
  // agree.
  for (std::string name : {"F1", "F2", "F3", "F4"}) {
    const FontRecord* selected = select_font(lazy, name);
    auto it = full.find(name);
    ASSERT_EQ(selected != nullptr, it != full.end()) << name;
    if (!selected) continue;
    EXPECT_EQ(selected->bold, it->second->bold) << name;
    EXPECT_EQ(selected->italic, it->second->italic) << name;
    EXPECT_EQ(selected->mono, it->second->mono) << name;
  }
  // The page's own F1 is a number, not a font, and the lookup passes over it to the parent's bold
  // F1.
  EXPECT_TRUE(select_font(lazy, "F1")->bold);
}

}  // namespace
}  // namespace quirelle
