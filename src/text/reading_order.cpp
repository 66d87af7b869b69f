#include "text/reading_order.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace quirelle {
namespace {

// Deeper than this a block is read as it stands; real layouts need a few levels.
constexpr int max_cut_depth = 39;

// A gutter at least this wide (points, compared with >=) separates columns
// whatever the text size: narrow-set pages leave 8 to 10 points between
// columns of 10-point text (a TeX 8pt gutter measures 7.97). Below it the
// gutter must be as wide as the text size, and at least min_column_gap_pt.
constexpr float column_gap_cap_pt = 7.5f;
constexpr float min_column_gap_pt = 7;
// A gap down the page narrower than this many text sizes (compared with <)
// is paragraph spacing inside columns: the columns are cut first.
constexpr float section_gap_em = 2.5f;
// Columns are found past full-width rows only where at least this many
// rows (compared with >=) lie on each side of the gutter, and only in
// blocks of at most max_band_rows rows (compared with <=), which bounds
// the search.
constexpr size_t min_column_rows = 3;
constexpr size_t max_band_rows = 400;
// A part of a column cut narrower than this many text sizes (compared
// with <) is a strip of bullets or item numbers, and the cut is refused.
constexpr float marker_strip_em = 2;
// Columns that overlap too little down the page for the plain column cut
// are cut at a gutter no row crosses only when both are at least this many
// text sizes wide (compared with >=).
constexpr float min_column_width_em = 6;
// Columns below a cut across them start again within this many text sizes
// of each other (compared with <=) where the cut separates two stacked sets
// of columns.
constexpr float column_restart_em = 2;
// Distinct gaps tried as the gutter, from the top row down.
constexpr size_t max_gutter_candidates = 64;

struct Interval {
  float start, end;
};

struct Gap {
  float width = 0;  // 0 when there is no gap
  float middle = 0;
};

// The widest gap between intervals; on a tie the first one found stays.
Gap widest_gap(std::vector<Interval>& intervals) {
  Gap best;
  if (intervals.size() < 2) return best;
  std::stable_sort(intervals.begin(), intervals.end(),
                   [](const Interval& a, const Interval& b) { return a.start < b.start; });
  float reach = intervals[0].end;
  for (size_t i = 1; i < intervals.size(); ++i) {
    if (intervals[i].start > reach && intervals[i].start - reach > best.width) {
      best.width = intervals[i].start - reach;
      best.middle = (intervals[i].start + reach) / 2;
    }
    reach = std::max(reach, intervals[i].end);
  }
  return best;
}

struct Cutter {
  const std::vector<Box>& boxes;
  std::span<const float> held;  // lines each box stands for; 1 each when empty
  float size;
  std::vector<uint32_t>& out;

  float centre_x(uint32_t i) const { return (boxes[i].x0 + boxes[i].x1) / 2; }
  float centre_y(uint32_t i) const { return (boxes[i].y0 + boxes[i].y1) / 2; }

  // How many lines of text the boxes stand for.
  float lines_held(const std::vector<uint32_t>& part) const {
    if (held.empty()) return float(part.size());
    float lines = 0;
    for (uint32_t i : part) lines += held[i];
    return lines;
  }

  // Splits at x = m into left and right parts when both are substantial
  // and sit side by side; returns false (and changes nothing) otherwise.
  bool column_cut(const std::vector<uint32_t>& list, float m, int depth) {
    std::vector<uint32_t> left, right;
    for (uint32_t i : list) (centre_x(i) < m ? left : right).push_back(i);
    const float l_lines = lines_held(left), r_lines = lines_held(right), n = l_lines + r_lines;
    if (l_lines <= 2 || r_lines <= 2) return false;
    if (l_lines * 10 < n || r_lines * 10 < n) return false;
    auto extent = [&](const std::vector<uint32_t>& part) {
      float lo = boxes[part[0]].y0, hi = boxes[part[0]].y1;
      for (uint32_t i : part) lo = std::min(lo, boxes[i].y0), hi = std::max(hi, boxes[i].y1);
      return Interval{lo, hi};
    };
    // A strip of bullets or item numbers beside the items is no column.
    auto width = [&](const std::vector<uint32_t>& part) {
      float lo = boxes[part[0]].x0, hi = boxes[part[0]].x1;
      for (uint32_t i : part) lo = std::min(lo, boxes[i].x0), hi = std::max(hi, boxes[i].x1);
      return hi - lo;
    };
    if (width(left) < marker_strip_em * size || width(right) < marker_strip_em * size) return false;
    Interval l = extent(left), r = extent(right);
    float overlap = std::max(0.0f, std::min(l.end, r.end) - std::max(l.start, r.start));
    float smaller_height = std::min(l.end - l.start, r.end - r.start);
    if (overlap < 0.5f * std::max(1.0f, smaller_height)) return false;
    order(left, depth + 1);
    order(right, depth + 1);
    return true;
  }

  // How a cut across the page at y = row falls between the columns either
  // side of x = gutter. Boxes that cross the gutter (a full-width title or
  // figure) take no part, nor do the boxes beyond the nearest of them on
  // either side of the cut: only the columns that meet at the cut count.
  struct CutSides {
    bool upper_both = false, lower_both = false;
    float lower_left_top = 0, lower_right_top = 0;
  };
  CutSides cut_sides(const std::vector<uint32_t>& list, float row, float gutter) const {
    auto crosses = [&](uint32_t i) { return boxes[i].x1 > gutter && boxes[i].x0 < gutter; };
    float upper_bound = std::numeric_limits<float>::infinity(), lower_bound = -upper_bound;
    for (uint32_t i : list) {
      if (!crosses(i)) continue;
      if (centre_y(i) >= row) upper_bound = std::min(upper_bound, centre_y(i));
      else lower_bound = std::max(lower_bound, centre_y(i));
    }
    bool upper_left = false, upper_right = false, lower_left = false, lower_right = false;
    CutSides sides;
    for (uint32_t i : list) {
      const float y = centre_y(i);
      if (crosses(i) || y > upper_bound || y < lower_bound) continue;
      const bool left = boxes[i].x1 <= gutter;
      if (y >= row) {
        upper_left |= left, upper_right |= !left;
        continue;
      }
      float& top = left ? sides.lower_left_top : sides.lower_right_top;
      top = (left ? lower_left : lower_right) ? std::max(top, boxes[i].y1) : boxes[i].y1;
      lower_left |= left, lower_right |= !left;
    }
    sides.upper_both = upper_left && upper_right;
    sides.lower_both = lower_left && lower_right;
    return sides;
  }

  // Columns that go on below the gap start again side by side at one
  // height; where one of them starts far lower, the gap is only where one
  // column's paragraph or heading space happens to meet the other's.
  bool restart_apart(const CutSides& sides) const {
    return sides.lower_both && std::fabs(sides.lower_left_top - sides.lower_right_top) > column_restart_em * size;
  }

  // Whether a cut across the page at y = row runs inside columns split at
  // x = gutter rather than between two stacked sets of them: it leaves one
  // part wholly on one side of the gutter and the other on both (a column
  // that ends early, or a heading's space in one column, lines up with the
  // gap), or the columns below it do not start together.
  bool row_cut_splits_a_column(const std::vector<uint32_t>& list, float row, float gutter) const {
    const CutSides sides = cut_sides(list, row, gutter);
    return sides.upper_both != sides.lower_both || restart_apart(sides);
  }

  // The widest gap between the boxes no wider than half the block: the
  // gutter of columns whose rows do not line up, under full-width rows.
  Gap narrow_box_gutter(const std::vector<uint32_t>& list) const {
    float left = boxes[list[0]].x0, right = boxes[list[0]].x1;
    for (uint32_t i : list) left = std::min(left, boxes[i].x0), right = std::max(right, boxes[i].x1);
    std::vector<Interval> narrow;
    for (uint32_t i : list)
      if (boxes[i].x1 - boxes[i].x0 <= 0.5f * (right - left)) narrow.push_back({boxes[i].x0, boxes[i].x1});
    return widest_gap(narrow);
  }

  // The same question where full-width rows leave no gutter through the
  // whole block: the gutter is the widest gap between boxes no wider than
  // half the block, and columns must meet the cut from above on both sides
  // and go on below it at different heights.
  bool row_cut_splits_columns_below_a_band(const std::vector<uint32_t>& list, float row, float column_gap) const {
    const Gap gutter = narrow_box_gutter(list);
    if (gutter.width < column_gap) return false;
    const CutSides sides = cut_sides(list, row, gutter.middle);
    return sides.upper_both && restart_apart(sides);
  }

  void row_cut(const std::vector<uint32_t>& list, float m, int depth) {
    std::vector<uint32_t> upper, lower;
    for (uint32_t i : list) (centre_y(i) >= m ? upper : lower).push_back(i);
    if (upper.empty() || lower.empty()) return leaf(list);  // boxes of no height
    order(upper, depth + 1);
    order(lower, depth + 1);
  }

  // Full-width rows (a title, an abstract, a figure) that cross the gutter
  // between columns cut the block into bands, read top to bottom: what
  // lies between two of them is read column by column. The gutter is the
  // gap that the most rows leave empty with text on either side of it.
  // Where no row crosses the gutter, the columns are cut at it. Returns
  // false (and changes nothing) when there is no such gutter or its rows
  // are fewer than the rows that cross it.
  bool band_cut(const std::vector<uint32_t>& list, float column_gap, int depth) {
    if (list.size() < 2 * min_column_rows) return false;
    const float t = std::max(0.6f * size, 2.0f);
    std::vector<uint32_t> by_row(list.size());
    for (uint32_t p = 0; p < by_row.size(); ++p) by_row[p] = p;
    auto key = [&](uint32_t p) { return std::round(boxes[list[p]].y0 / t); };
    std::stable_sort(by_row.begin(), by_row.end(), [&](uint32_t a, uint32_t b) {
      if (key(a) != key(b)) return key(a) > key(b);
      return boxes[list[a]].x0 < boxes[list[b]].x0;
    });
    std::vector<size_t> row_start;  // into by_row; one past the end closes the last row
    for (size_t i = 0; i < by_row.size(); ++i)
      if (i == 0 || key(by_row[i]) != key(by_row[i - 1])) row_start.push_back(i);
    const size_t rows = row_start.size();
    row_start.push_back(by_row.size());
    if (rows < min_column_rows || rows > max_band_rows) return false;

    // Candidates: the gaps within rows, and the widest gap between the
    // boxes no wider than half the block, for columns whose rows do not
    // line up.
    std::vector<Interval> candidates;
    if (const Gap gap = narrow_box_gutter(list); gap.width >= column_gap)
      candidates.push_back({gap.middle - gap.width / 2, gap.middle + gap.width / 2});
    for (size_t r = 0; r < rows && candidates.size() < max_gutter_candidates; ++r) {
      float reach = boxes[list[by_row[row_start[r]]]].x1;
      for (size_t i = row_start[r] + 1; i < row_start[r + 1]; ++i) {
        const Box& b = boxes[list[by_row[i]]];
        if (b.x0 - reach >= column_gap &&
            std::none_of(candidates.begin(), candidates.end(), [&](const Interval& c) {
              return std::fabs(c.start - reach) < 0.5f && std::fabs(c.end - b.x0) < 0.5f;
            }))
          candidates.push_back({reach, b.x0});
        reach = std::max(reach, b.x1);
      }
    }
    // Whether each row crosses the gutter; the rows beside it, as the
    // fewer of the rows with text left of it and those with text right of
    // it, among the rows that do not cross it.
    auto classify = [&](const Interval& g, std::vector<bool>* crosses) {
      size_t lefts = 0, rights = 0;
      for (size_t r = 0; r < rows; ++r) {
        bool over = false, left = false, right = false;
        for (size_t i = row_start[r]; i < row_start[r + 1]; ++i) {
          const Box& b = boxes[list[by_row[i]]];
          over = over || (b.x0 < g.end && b.x1 > g.start);
          left = left || b.x1 <= g.start;
          right = right || b.x0 >= g.end;
        }
        lefts += !over && left;
        rights += !over && right;
        if (crosses) crosses->push_back(over);
      }
      return std::min(lefts, rights);
    };
    const Interval* gutter = nullptr;
    size_t best = 0;
    for (const Interval& c : candidates)
      if (const size_t split = classify(c, nullptr); split > best) best = split, gutter = &c;
    if (!gutter || best < min_column_rows) return false;
    std::vector<bool> crosses;
    classify(*gutter, &crosses);
    const size_t crossing = size_t(std::count(crosses.begin(), crosses.end(), true));
    if (crossing > rows - crossing) return false;
    if (crossing == 0) {
      // No row crosses it: plain columns, one of which starts or ends far
      // from the other (below a figure, say), so they overlap too little
      // for the ordinary column cut. Bullets and numbers beside list items
      // are no column.
      std::vector<uint32_t> left, right;
      const float middle = (gutter->start + gutter->end) / 2;
      float left_edge = gutter->start, right_edge = gutter->end;
      for (uint32_t i : list) {
        (centre_x(i) < middle ? left : right).push_back(i);
        left_edge = std::min(left_edge, boxes[i].x0), right_edge = std::max(right_edge, boxes[i].x1);
      }
      const float narrowest = min_column_width_em * size;
      if (gutter->start - left_edge < narrowest || right_edge - gutter->end < narrowest) return false;
      order(left, depth + 1);
      order(right, depth + 1);
      return true;
    }

    // Bands: runs of rows that all cross the gutter or all do not; each
    // keeps the block's order among its boxes.
    std::vector<uint32_t> band_of(list.size());
    uint32_t bands = 0;
    for (size_t r = 0; r < rows; ++r) {
      if (r == 0 || crosses[r] != crosses[r - 1]) ++bands;
      for (size_t i = row_start[r]; i < row_start[r + 1]; ++i) band_of[by_row[i]] = bands - 1;
    }
    if (bands < 2) return false;
    std::vector<std::vector<uint32_t>> parts(bands);
    for (uint32_t p = 0; p < list.size(); ++p) parts[band_of[p]].push_back(list[p]);
    for (const auto& part : parts) order(part, depth + 1);
    return true;
  }

  void leaf(std::vector<uint32_t> list) {
    float t = std::max(0.6f * size, 2.0f);
    std::vector<std::pair<float, uint32_t>> keyed;
    keyed.reserve(list.size());
    for (uint32_t i : list) keyed.emplace_back(std::round(boxes[i].y0 / t), i);
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
      if (a.first != b.first) return a.first > b.first;
      return boxes[a.second].x0 < boxes[b.second].x0;
    });
    for (const auto& k : keyed) out.push_back(k.second);
  }

  void order(const std::vector<uint32_t>& list, int depth) {
    if (depth > max_cut_depth || list.size() < 2) return leaf(list);
    const float column_gap = std::min(std::max(size, min_column_gap_pt), column_gap_cap_pt);
    const float row_gap = std::max(1.2f * size, 6.0f);
    const float min_height = std::max(0.4f * size, 2.0f);
    std::vector<Interval> xs, ys;
    xs.reserve(list.size());
    ys.reserve(list.size());
    for (uint32_t i : list) {
      const Box& b = boxes[i];
      if (b.y1 - b.y0 >= min_height) xs.push_back({b.x0, b.x1});
      ys.push_back({b.y0, b.y1});
    }
    Gap gx = widest_gap(xs), gy = widest_gap(ys);
    bool column_tried = false;
    if (gx.width >= column_gap && (gy.width <= gx.width || gy.width < section_gap_em * size ||
                                   row_cut_splits_a_column(list, gy.middle, gx.middle))) {
      if (column_cut(list, gx.middle, depth)) return;
      column_tried = true;
    }
    if (gy.width >= row_gap) {
      if (gx.width < column_gap && row_cut_splits_columns_below_a_band(list, gy.middle, column_gap) &&
          band_cut(list, column_gap, depth))
        return;
      return row_cut(list, gy.middle, depth);
    }
    if (!column_tried && gx.width >= column_gap && column_cut(list, gx.middle, depth)) return;
    if (band_cut(list, column_gap, depth)) return;
    leaf(list);
  }
};

}  // namespace

std::vector<uint32_t> reading_order(const std::vector<Box>& given, float typical_size,
                                    std::span<const float> lines_held) {
  // A crafted matrix can put text at NaN or infinity; sorting such keys is
  // undefined, so they count as 0.
  std::vector<Box> boxes(given);
  for (Box& b : boxes)
    for (float* v : {&b.x0, &b.x1, &b.y0, &b.y1})
      if (!std::isfinite(*v)) *v = 0;
  if (!std::isfinite(typical_size)) typical_size = 1;
  std::vector<uint32_t> out;
  out.reserve(boxes.size());
  std::vector<uint32_t> all(boxes.size());
  for (uint32_t i = 0; i < all.size(); ++i) all[i] = i;
  std::vector<float> held;
  if (lines_held.size() == boxes.size())
    for (float n : lines_held) held.push_back(std::isfinite(n) ? std::max(n, 1.0f) : 1.0f);
  Cutter{boxes, held, std::max(typical_size, 1.0f), out}.order(all, 0);
  return out;
}

}  // namespace quirelle
