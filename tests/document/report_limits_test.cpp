/*
 * Builds one document whose pages all share one resource dictionary, one content stream and one
 * annotation array, so that each page yields 1000 font entries, 1000 drawn images and 1000 links.
 * It then checks that the font, image and link reports each stop at exactly max_report_entries.
 * The page count is set so that the shared pages hold more entries than the bound allows.
 */
#include "document/report_limits.h"

#include <gtest/gtest.h>

#include <string>

#include "document/links.h"
#include "img/image_report.h"
#include "text/font_report.h"
#include "support/test_document.h"

namespace quirelle {
namespace {

using namespace test;

constexpr uint32_t per_page = 1000;
constexpr uint32_t resources_object = 2;
constexpr uint32_t annots_object = 3;
constexpr uint32_t content_object = 7;
constexpr uint32_t first_page = 10;
constexpr uint32_t first_image = 1'000'000;

// Every page names one resource dictionary of 1000 fonts and 1000 images,
// draws every image, and names one array of 1000 links; the pages are one
// more than the bound needs.
Document shared_by_every_page() {
  Document doc;
  Entries fonts, images;
  std::vector<Object> links;
  std::string content;
  for (uint32_t i = 0; i < per_page; ++i) {
    // All font names point at the one font object 4, so the font report must count each name on
    // each page rather than each distinct object to reach the bound.
    fonts.emplace_back("F" + std::to_string(i), ref(4));
    // Image objects start at first_image, far above the page objects (from 10) and the fixed
    // objects, so their numbers never collide.
    images.emplace_back("Im" + std::to_string(i), ref(first_image + i));
    put(doc, first_image + i,
        stream({{"Subtype", name("Image")}, {"Width", make_integer(1)}, {"Height", make_integer(1)}}, "x"));
    content += "/Im" + std::to_string(i) + " Do\n";
    links.push_back(ref(6));
  }
  put(doc, content_object, stream({}, std::move(content)));
  put(doc, resources_object, dict({{"Font", dict(std::move(fonts))}, {"XObject", dict(std::move(images))}}));
  put(doc, annots_object, array(std::move(links)));
  put(doc, 4, plain_font());
  const Object rect = array({make_integer(0), make_integer(0), make_integer(9), make_integer(9)});
  put(doc, 6, dict({{"Subtype", name("Link")}, {"Rect", rect},
                    {"A", dict({{"S", name("URI")}, {"URI", make_string("https://example.com/")}})}}));
  // The division rounds down, and one extra page takes the total past the bound. For a bound of
  // 5000 this gives 6 pages and 6000 entries per report.
  const uint32_t pages = max_report_entries / per_page + 1;
  for (uint32_t n = 0; n < pages; ++n) {
    put(doc, first_page + n, dict({{"Resources", ref(resources_object)}, {"Annots", ref(annots_object)},
                                        {"Contents", ref(content_object)}}));
    doc.pages.push_back(ObjectId{first_page + n, 0});
  }
  return doc;
}

TEST(report_limits_test, reports_stop_at_the_bound) {
  const Document doc = shared_by_every_page();
  // The entry that fills the bound falls on this page as the reports number pages, so stopping
  // early or late moves back().page away from it.
  const uint32_t last_page = uint32_t(max_report_entries / per_page);
  auto fonts = extract_fonts(doc);
  ASSERT_EQ(fonts.size(), max_report_entries);
  EXPECT_EQ(fonts.back().page, last_page);
  auto images = extract_images(doc);
  ASSERT_EQ(images.size(), max_report_entries);
  EXPECT_EQ(images.back().page, last_page);
  auto links = collect_links(doc);
  ASSERT_EQ(links.size(), max_report_entries);
  EXPECT_EQ(links.back().page, last_page);
}

}  // namespace
}  // namespace quirelle
