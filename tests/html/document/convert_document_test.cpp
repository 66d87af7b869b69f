/*
 * Checks that converting a document to HTML gives the same bytes whether the TBB scheduler may run
 * one worker or several. many_pages builds an in-memory document of prose pages with periodic
 * headings and one shared image. The test converts it under two settings, each time with
 * parallelism capped by a scoped global_control, and compares the two outputs.
 */
#include "html/document/convert_document.h"

#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <string>
#include <thread>

#include "support/test_document.h"

namespace quirelle {
namespace {

using namespace test;

// `pages` pages of prose, a heading every third page and an image on every
// second one.
Document many_pages(uint32_t pages) {
  Document doc;
  constexpr uint32_t image = 9;
  put(doc, font_object, plain_font());
  put(doc, image,
      stream({{"Subtype", name("Image")}, {"Width", make_integer(1)}, {"Height", make_integer(1)},
              {"ColorSpace", name("DeviceGray")}, {"BitsPerComponent", make_integer(8)}},
             std::string(1, '\x80')));
  // Page objects start at 100 and take two numbers each (page, then contents): p = 0 uses 100 and
  // 101, p = 23 uses 146 and 147.
  for (uint32_t p = 0; p < pages; ++p) {
    std::string content = "BT /F1 10 Tf ";
    // Pages 0, 3, 6 and so on open with a 16pt heading; p = 3 gives "Part 2 Overview".
    if (p % 3 == 0) content += "/F1 16 Tf 1 0 0 1 72 740 Tm (Part " + std::to_string(p / 3 + 1) + " Overview) Tj /F1 10 Tf ";
    // Thirty lines per page, with y running from 700 down to 700 - 12 * 29 = 352.
    for (int line = 0; line < 30; ++line)
      content += "1 0 0 1 72 " + std::to_string(700 - 12 * line) + " Tm (Line " + std::to_string(line) +
                 " of page " + std::to_string(p + 1) + " reads like prose.) Tj ";
    content += "ET";
    // Only odd indices draw Im1, scaled to 200 by 100 at (72, 100), although every page lists it
    // in its resources.
    if (p % 2 == 1) content += " q 200 0 0 100 72 100 cm /Im1 Do Q";
    const uint32_t page = 100 + 2 * p, contents = page + 1;
    put(doc, page,
        dict({{"Type", name("Page")},
              {"Resources", dict({{"Font", dict({{"F1", ref(font_object)}})}, {"XObject", dict({{"Im1", ref(image)}})}})},
              {"Contents", ref(contents)}}));
    put(doc, contents, stream({}, content));
    doc.pages.push_back({page, 0});
  }
  return doc;
}

TEST(ConvertDocumentTest, OutputDoesNotDependOnTheNumberOfWorkers) {
  const Document doc = many_pages(24);
  for (ConversionSettings settings : {ConversionSettings{true, true, true}, ConversionSettings{false, false, true}}) {
    std::string one_worker;
    {
      // The cap holds only while limit is in scope, so the braces end it before the next
      // conversion.
      tbb::global_control limit(tbb::global_control::max_allowed_parallelism, 1);
      one_worker = convert_document(doc, settings);
    }
    std::string all_workers;
    {
      // At least 4 workers, so the comparison runs in parallel even where hardware_concurrency
      // reports 0 or 1.
      tbb::global_control limit(tbb::global_control::max_allowed_parallelism,
                                std::max(4u, std::thread::hardware_concurrency()));
      all_workers = convert_document(doc, settings);
    }
    EXPECT_EQ(one_worker, all_workers);
    // The last line of the last page must appear, so equal but cut-short outputs still fail.
    EXPECT_NE(one_worker.find("Line 29 of page 24 reads like prose."), std::string::npos);
  }
}

}  // namespace
}  // namespace quirelle
