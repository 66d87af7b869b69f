#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "text/reading_order.h"

namespace quirelle {
namespace {

Box word(float x, float y, float width = 40, float size = 10) { return {x, x + width, y, y + size}; }

// Ten lines in each of two columns, 12 points apart, with a 30-point gutter.
std::vector<Box> two_columns(float top = 700) {
  std::vector<Box> boxes;
  for (int line = 0; line < 10; ++line) {
    boxes.push_back(word(72, top - 12 * line, 200));   // left column
    boxes.push_back(word(302, top - 12 * line, 200));  // right column, 30 points to the right
  }
  return boxes;
}

TEST(ReadingOrderTest, ColumnsAreReadOneAfterTheOther) {
  auto order = reading_order(two_columns(), 10);
  ASSERT_EQ(order.size(), 20u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(order[i], uint32_t(2 * i)) << i;           // left column, top to bottom
    EXPECT_EQ(order[10 + i], uint32_t(2 * i + 1)) << i;  // then the right one
  }
}

// The left column's indices in `order` all come before the right column's.
void expect_columns_in_turn(const std::vector<uint32_t>& order, const std::vector<Box>& boxes, float gutter) {
  bool right_seen = false;
  for (uint32_t i : order) {
    const bool right = boxes[i].x0 > gutter;
    EXPECT_FALSE(right_seen && !right && boxes[i].x1 < gutter) << "left box " << i << " after the right column";
    right_seen = right_seen || right;
  }
}

TEST(ReadingOrderTest, HeadingAboveColumnsComesFirstWithOrWithoutARowGap) {
  // Gap between the heading's bottom and the first line's top: 14 >= max(1.2 * 10, 6).
  auto boxes = two_columns();
  boxes.push_back(word(72, 724, 430));
  auto order = reading_order(boxes, 10);
  EXPECT_EQ(order.front(), 20u);
  EXPECT_EQ(order[1], 0u);
  EXPECT_EQ(order[2], 2u);  // then the left column

  // A gap of 4 allows no row cut: the heading, crossing the gutter, still
  // comes first and the columns are read one after the other.
  boxes.back() = word(72, 714, 430);
  order = reading_order(boxes, 10);
  EXPECT_EQ(order[0], 20u);
  EXPECT_EQ(order[1], 0u);
  EXPECT_EQ(order[2], 2u);
  expect_columns_in_turn(order, boxes, 287);
}

TEST(ReadingOrderTest, NarrowGuttersAndFullWidthBlocksBetweenColumns) {
  const struct {
    const char* what;
    float gutter;
    float size;
  } cases[] = {{"8-point gutter, 10-point text", 8, 10}, {"10-point gutter, 11-point text", 10, 11},
               {"9-point gutter, 12-point text", 9, 12}};
  for (const auto& c : cases) {
    // A title, two columns of ten lines, a full-width figure, two more
    // columns of five lines; every vertical gap is 2 points.
    std::vector<Box> boxes;
    const float width = 200, right_x = 72 + width + c.gutter, step = c.size + 2;
    float y = 700;
    boxes.push_back(word(72, y, 2 * width + c.gutter, c.size));  // 0: title
    y -= step;
    for (int i = 0; i < 10; ++i, y -= step) {
      boxes.push_back(word(72, y, width, c.size));
      boxes.push_back(word(right_x, y, width, c.size));
    }
    boxes.push_back({72, 72 + 2 * width + c.gutter, y - 100, y + c.size});  // 21: figure
    y -= 100 + step;
    for (int i = 0; i < 5; ++i, y -= step) {
      boxes.push_back(word(72, y, width, c.size));
      boxes.push_back(word(right_x, y, width, c.size));
    }
    const auto order = reading_order(boxes, c.size);
    std::vector<uint32_t> expected = {0};
    for (uint32_t i = 1; i <= 20; i += 2) expected.push_back(i);  // upper left column
    for (uint32_t i = 2; i <= 20; i += 2) expected.push_back(i);  // upper right column
    expected.push_back(21);
    for (uint32_t i = 22; i <= 30; i += 2) expected.push_back(i);
    for (uint32_t i = 23; i <= 31; i += 2) expected.push_back(i);
    EXPECT_EQ(order, expected) << c.what;
  }
}

TEST(ReadingOrderTest, ParagraphGapsAcrossBothColumnsDoNotCutThem) {
  // A 10-point gutter and a 12-point paragraph gap at the same height in
  // both columns: the columns are still read one after the other.
  std::vector<Box> boxes;
  for (int line = 0; line < 10; ++line) {
    const float y = 700 - 12 * float(line) - (line >= 5 ? 14 : 0);
    boxes.push_back(word(72, y, 200));
    boxes.push_back(word(282, y, 200));
  }
  expect_columns_in_turn(reading_order(boxes, 10), boxes, 277);
}

TEST(ReadingOrderTest, AWideGapCutsAcrossColumnsOnlyWhereBothColumnsBreak) {
  // Two columns, 24-point gutter, ten lines each; the left column goes on
  // below a heading's gap of 30 points, where the right one has ended.
  std::vector<Box> ended;
  for (int line = 0; line < 10; ++line) {
    ended.push_back(word(72, 700 - 12 * float(line), 210));
    ended.push_back(word(306, 700 - 12 * float(line), 210));
  }
  for (int line = 0; line < 5; ++line) ended.push_back(word(72, 562 - 30 - 12 * float(line), 210));
  std::vector<uint32_t> columns;
  for (uint32_t i = 0; i < 20; i += 2) columns.push_back(i);
  for (uint32_t i = 20; i < 25; ++i) columns.push_back(i);
  for (uint32_t i = 1; i < 20; i += 2) columns.push_back(i);
  EXPECT_EQ(reading_order(ended, 10), columns);

  // Two sets of columns, one above the other, with the same gap in both
  // columns: the upper set is read first.
  std::vector<Box> stacked = two_columns(700);
  for (const Box& b : two_columns(562 - 30)) stacked.push_back(b);
  const auto order = reading_order(stacked, 10);
  ASSERT_EQ(order.size(), 40u);
  for (size_t k = 0; k < 20; ++k) EXPECT_LT(order[k], 20u) << k;
}

TEST(ReadingOrderTest, AGapWhereTheColumnsGoOnAtDifferentHeightsDoesNotCutThem) {
  // Two columns, 24-point gutter. The left one: a heading, nine lines, a
  // heading's space, a heading and three lines. The right one: a table at
  // the top, then lines that start far below the left column's heading.
  // The widest gap runs between the table and the second heading.
  for (const bool abstract : {false, true}) {
    std::vector<Box> boxes;
    std::vector<uint32_t> expected;
    auto add = [&](Box b) {
      expected.push_back(uint32_t(boxes.size()));
      boxes.push_back(b);
    };
    if (abstract)  // full-width lines above the columns, so no gutter runs through the whole page
      for (int line = 0; line < 4; ++line) add(word(103, 564 - 11 * float(line), 387, 9));
    add(word(72, 486, 102, 14));
    for (int line = 0; line < 9; ++line) add(word(72, 450 - 12 * float(line), 213));
    const uint32_t table = uint32_t(boxes.size());
    boxes.push_back({309, 542, 335, 489});
    add(word(72, 258, 156, 14));
    for (int line = 0; line < 3; ++line) add(word(72, 223 - 12 * float(line), 213));
    expected.push_back(table);
    for (int line = 0; line < 4; ++line) add(word(309, 156 - 12 * float(line), 213));
    EXPECT_EQ(reading_order(boxes, 10), expected) << (abstract ? "under an abstract" : "alone");
  }
}

TEST(ReadingOrderTest, TablesSideBySideAreReadLeftFirst) {
  // Two captions and tables side by side, 14 points apart: the left caption
  // takes two lines, so the right table starts higher and ends higher. A
  // table standing for as many lines as its height holds, each side is a
  // column though it has only two or three boxes.
  const std::vector<Box> boxes = {word(125, 301, 165), word(125, 289, 110), {144, 270, 240, 277},
                                  word(304, 301, 165), {325, 447, 252, 289}};
  const std::vector<float> lines_held = {1, 1, 3.7f, 1, 3.7f};
  EXPECT_EQ(reading_order(boxes, 10, lines_held), (std::vector<uint32_t>{0, 1, 2, 3, 4}));
  // Counted as one line each, two or three boxes are no column: read by rows.
  EXPECT_EQ(reading_order(boxes, 10), (std::vector<uint32_t>{0, 3, 1, 4, 2}));
}

TEST(ReadingOrderTest, AColumnStartingLowDownIsStillAColumnButBulletsAreNot) {
  // The right column starts beside the left column's last lines (below a
  // figure): too little overlap for the plain column cut.
  std::vector<Box> boxes;
  for (int line = 0; line < 12; ++line) boxes.push_back(word(72, 700 - 12 * float(line), 200));
  for (int line = 0; line < 6; ++line) boxes.push_back(word(296, 580 - 12 * float(line), 200));
  expect_columns_in_turn(reading_order(boxes, 10), boxes, 284);

  // Bullets 9 points left of their items, item by item.
  std::vector<Box> list;
  for (int item = 0; item < 5; ++item) {
    list.push_back(word(72, 700 - 12 * float(item), 4));
    list.push_back(word(85, 700 - 12 * float(item), 300));
  }
  EXPECT_EQ(reading_order(list, 10), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(ReadingOrderTest, SmallPartsAreNeverColumns) {
  // Two boxes right of a wide gutter: not a column, so lines read across.
  std::vector<Box> boxes = {word(72, 700), word(400, 700), word(72, 688), word(400, 688), word(72, 676)};
  auto order = reading_order(boxes, 10);
  EXPECT_EQ(order, (std::vector<uint32_t>{0, 1, 2, 3, 4}));
}

TEST(ReadingOrderTest, LeafSortsByLineThenX) {
  // Same line within the rounding tolerance t = max(0.6 * 10, 2) = 6: x decides.
  std::vector<Box> boxes = {word(200, 700.5f, 20), word(100, 699, 20), word(150, 701.4f, 20)};
  EXPECT_EQ(reading_order(boxes, 10), (std::vector<uint32_t>{1, 2, 0}));
}

TEST(ReadingOrderTest, EveryIndexOnceEvenForDegenerateBoxes) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  std::vector<Box> boxes = {{nan, nan, nan, nan}, {0, 0, 5, 5}, {inf, -inf, 1, 0}, {3, 4, 5, 6}, {3, 4, 5, 6}};
  for (int i = 0; i < 200; ++i) boxes.push_back(word(float(i % 7) * 90, float(i) * 3, 30, 2));
  auto order = reading_order(boxes, nan);
  std::vector<uint32_t> sorted(order);
  std::sort(sorted.begin(), sorted.end());
  ASSERT_EQ(sorted.size(), boxes.size());
  for (uint32_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(sorted[i], i);
  EXPECT_TRUE(reading_order({}, 10).empty());
}

}  // namespace
}  // namespace quirelle
