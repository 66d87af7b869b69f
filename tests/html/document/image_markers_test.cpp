/*
 * Tests the image marker helpers used when page fragments are merged. A marker is "\0N\0" for an
 * inlined image or "\0#N\0" for an image left out; renumber_markers adds an offset to N in each,
 * and resolve_markers swaps inlined markers for payloads and left-out ones for their document-wide
 * number. The merge test shows the order of calls: renumber each page by the payload count so far,
 * then resolve once.
 */
#include "html/document/image_markers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quirelle {
namespace {

using namespace std::string_literals;

// The "s" suffix keeps the NULs: a plain "\0" literal would make a string that ends before them.
std::string marker(size_t n) { return "\0"s + std::to_string(n) + "\0"s; }
// The marker of an image left out: its number stands in its place.
std::string numbered(size_t n) { return "\0#"s + std::to_string(n) + "\0"s; }

TEST(image_markers_test, renumbering_shifts_markers_and_nothing_else) {
  struct Case {
    std::string fragment;
    size_t offset;
    std::string expected;
  };
  // Offset 3 turns markers 0 and 12 into 3 and 15. "\0#\0" with no digits, NULs with no closing
  // NUL and a digit run too long for size_t are all copied as they are.
  const std::vector<Case> cases = {
      {"<image " + marker(0) + ">", 0, "<image " + marker(0) + ">"},
      {"<p>no images</p>", 5, "<p>no images</p>"},
      {"<image " + marker(0) + "><image " + marker(12) + ">", 3, "<image " + marker(3) + "><image " + marker(15) + ">"},
      {"<image " + numbered(0) + "><img src=\"" + marker(1) + "\" />", 2,
       "<image " + numbered(2) + "><img src=\"" + marker(3) + "\" />"},
      {"\0#\0"s + numbered(1), 1, "\0#\0"s + numbered(2)},
      // NULs that do not frame digits are copied as they are.
      {"a\0b"s + marker(1), 2, "a\0b"s + marker(3)},
      {"\0\0"s + marker(0), 9, "\0\0"s + marker(9)},
      {"x\0"s "12", 4, "x\0"s "12"},
      {"\0"s "99999999999999999999999\0"s, 1, "\0"s "99999999999999999999999\0"s},
  };
  for (const auto& c : cases) {
    // Prints the fragment with any failure, since the cases differ only in bytes that are hard to
    // tell apart.
    SCOPED_TRACE(c.fragment);
    EXPECT_EQ(renumber_markers(c.fragment, c.offset), c.expected);
  }
}

TEST(image_markers_test, placeholders_are_numbered_across_pages) {
  // What the merge stage does: page-local indices become document-wide.
  const std::vector<std::string> fragments = {
      "<figure><image " + numbered(0) + "></figure><image " + numbered(1) + ">",
      "<p>text only</p>",
      "<image " + numbered(0) + ">",
  };
  // Offsets follow from these counts: page 0 starts at 0, page 1 at 2, page 2 at 2, so page 2's
  // marker 0 becomes 2.
  const std::vector<size_t> images_per_page = {2, 0, 1};
  std::string document;
  std::vector<std::string> payloads;
  for (size_t i = 0; i < fragments.size(); ++i) {
    document += renumber_markers(fragments[i], payloads.size());
    // Only the count matters here; left-out images resolve to their number plus one (0 to 1, 1 to
    // 2, 2 to 3), not to a payload.
    payloads.resize(payloads.size() + images_per_page[i]);
  }
  EXPECT_EQ(resolve_markers(document, payloads),
            "<figure><image 1></figure><image 2><p>text only</p><image 3>");
}

TEST(image_markers_test, inlined_images_take_their_payloads) {
  // marker(1) takes the second payload, marker(2) has none and gives an empty src, and the
  // trailing "\0x" is not a marker.
  const std::vector<std::string> payloads = {"data:image/png;base64,AAA", "data:image/jpeg;base64,BBB"};
  const std::string html = "<img src=\"" + marker(1) + "\" /><img src=\"" + marker(0) + "\" /><img src=\"" +
                           marker(2) + "\" />\0x"s;
  EXPECT_EQ(resolve_markers(html, payloads),
            "<img src=\"data:image/jpeg;base64,BBB\" /><img src=\"data:image/png;base64,AAA\" /><img src=\"\" />\0x"s);
}

TEST(image_markers_test, without_images_the_document_is_untouched) {
  // With no payloads even the left-out marker keeps its raw form instead of becoming "1".
  for (const std::string& html : {"<image " + numbered(0) + ">", "<img src=\"" + marker(0) + "\" />"})
    EXPECT_EQ(resolve_markers(html, {}), html);
}

}  // namespace
}  // namespace quirelle
