/*
 * Checks that drop_overprinted removes a span repeated a little apart, as fake bold or a shadow
 * draws it, and keeps the first occurrence. Copies a word or a line away stay, and so do different
 * words at nearly the same place.
 */
#include <gtest/gtest.h>

#include "html/page/overprint.h"

namespace quirelle {
namespace {

Span word(std::string text, float x, float y, float size = 10) {
  Span s;
  s.text = std::move(text);
  s.x = x;
  s.y = y;
  s.size = size;
  // At 5 points per byte, "bold " is 25 wide and ends at 97.4, before "text" at 100.
  s.width = 5 * float(s.text.size());
  return s;
}

TEST(OverprintTest, CopiesALittleApartAreDropped) {
  struct Case {
    const char* name;
    float dx, dy;
    size_t kept;
  };
  // 72.4 and 73.0 round to different whole points, yet the 0.6 shift still counts as a copy.
  const std::vector<Case> cases = {
      {"fake bold across a rounding boundary", 0.6f, 0, 2},
      {"shadow down and right", 1.0f, -1.0f, 2},
      {"next word far enough", 12, 0, 4},
      {"next line", 0, -12, 4},
  };
  for (const Case& c : cases) {
    std::vector<Span> spans = {word("bold ", 72.4f, 700), word("text", 100, 700), word("bold ", 72.4f + c.dx, 700 + c.dy),
                               word("text", 100 + c.dx, 700 + c.dy)};
    drop_overprinted(spans);
    EXPECT_EQ(spans.size(), c.kept) << c.name;
    EXPECT_EQ(spans[0].x, 72.4f) << c.name;  // the first occurrence stays
  }
  std::vector<Span> different = {word("one", 72, 700), word("two", 72.5f, 700)};
  drop_overprinted(different);
  EXPECT_EQ(different.size(), 2u);
}

}  // namespace
}  // namespace quirelle
