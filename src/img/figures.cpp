/*
 * Groups a page's vector paths into figure regions. path_roles labels each path by its shape and
 * by whether text lies in it, then turns empty boxes that abut text frames into table cells.
 * select_figures numbers the paths, drops page frames, and recursively cuts drawings and empty
 * boxes at wide empty bands into groups. It then gives each rule or text frame to the first group
 * whose widened box holds it, merges groups whose boxes overlap, and keeps those big enough.
 * join_images and figure_labels attach images and spans to the finished regions; the page-size
 * helpers read MediaBox or CropBox.
 */
#include "img/figures.h"

#include "img/collect_images.h"

#include <algorithm>
#include <cmath>

namespace quirelle {
namespace {

// Above this many box-to-frame comparisons (compared with >) no empty box
// is taken for a table cell.
constexpr size_t max_cell_comparisons = 4'000'000;
// Deeper than this a group of paths is not cut further.
constexpr int max_group_cut_depth = 39;

bool is_page_frame(const VectorPath& p) {
  return p.x_max - p.x_min > frame_min_width_pt && p.y_max - p.y_min > frame_min_height_pt &&
         p.segments.size() <= frame_max_segments;
}

struct Rect {
  float x0, y0, x1, y1;
};

Rect rect_of(const VectorPath& p) { return {p.x_min, p.y_min, p.x_max, p.y_max}; }

Rect widened(Rect r, float margin) { return {r.x0 - margin, r.y0 - margin, r.x1 + margin, r.y1 + margin}; }

bool inside(const Rect& inner, const Rect& outer) {
  return inner.x0 >= outer.x0 && inner.x1 <= outer.x1 && inner.y0 >= outer.y0 && inner.y1 <= outer.y1;
}

// Strict comparisons: boxes that only share an edge do not overlap, so groups that merely touch
// stay apart when groups are merged.
bool overlap(const Rect& a, const Rect& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

// Two boxes that meet along an edge, side by side or one above the other,
// without one lying over the other: neighbouring cells of a table.
bool abut(const Rect& a, const Rect& b) {
  // across and down are the overlaps along x and y; a negative value is a gap. Neither gap may
  // exceed cell_touch_pt, and the smaller overlap may be at most cell_touch_pt, so boxes
  // overlapping by more than 1 pt both ways lie over each other rather than abut. Boxes spanning x
  // 0–50 and 50–100 at the same height give across 0 and abut.
  const float across = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
  const float down = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
  return across >= -cell_touch_pt && down >= -cell_touch_pt && std::min(across, down) <= cell_touch_pt;
}

// Every line segment horizontal or vertical, and every curve point near an
// edge of the path's box.
struct Shape {
  bool straight = true;  // no curves
  // False once a line or closing segment is slanted, a curve point lies away from every edge, or a
  // curved piece ends away from its start.
  bool box_like = true;
};

Shape shape_of(const VectorPath& p) {
  Shape shape;
  // A 100 × 20 path allows max(2, 0.3 × 20) = 6 pt from an edge; a path only 4 pt thick falls back
  // to the 2 pt floor.
  const float hug = std::max(min_box_hug_pt, box_hug_fraction * std::min(p.x_max - p.x_min, p.y_max - p.y_min));
  auto near_edge = [&](const PathPoint& q) {
    return q.x - p.x_min <= hug || p.x_max - q.x <= hug || q.y - p.y_min <= hug || p.y_max - q.y <= hug;
  };
  auto axis_aligned = [](const PathPoint& a, const PathPoint& b) {
    return std::fabs(a.x - b.x) <= axis_tolerance_pt || std::fabs(a.y - b.y) <= axis_tolerance_pt;
  };
  // current is the pen position; start is the first point of the piece, needed by close and by
  // end_piece.
  PathPoint current{}, start{};
  bool has_current = false, open_curve = false;
  // A curved outline is a box (a rounded box, a disc) only when each of its
  // pieces closes; an open arc is drawing.
  auto end_piece = [&] {
    if (open_curve && (std::fabs(current.x - start.x) > axis_tolerance_pt ||
                       std::fabs(current.y - start.y) > axis_tolerance_pt))
      shape.box_like = false;
    open_curve = false;
  };
  for (const PathSegment& s : p.segments) {
    switch (s.kind) {
      case SegmentKind::move:
        end_piece();
        current = start = s.points[0];
        has_current = true;
        break;
      case SegmentKind::line:
        // A line before any move has nothing to compare with and is accepted.
        if (has_current && !axis_aligned(current, s.points[0])) shape.box_like = false;
        current = s.points[0];
        has_current = true;
        break;
      case SegmentKind::curve:
        shape.straight = false;
        open_curve = true;
        // Every point of the curve, controls included, must hug an edge; points[2] is taken as
        // where the curve ends.
        for (const PathPoint& q : s.points) shape.box_like = shape.box_like && near_edge(q);
        current = s.points[2];
        has_current = true;
        break;
      case SegmentKind::close:
        // Closing draws back to start, so that return segment must be axis-aligned too; it also
        // counts as closing any curved piece.
        if (has_current && !axis_aligned(current, start)) shape.box_like = false;
        current = start;
        open_curve = false;
        break;
    }
    // Once box_like is false nothing sets it back, so the scan stops early.
    if (!shape.box_like) break;
  }
  // The last piece is followed by no move, so it is checked here.
  end_piece();
  return shape;
}

// Text marks sorted by their middle, for the question whether a box holds text.
class TextIndex {
 public:
  explicit TextIndex(std::span<const TextMark> text) : marks_(text.begin(), text.end()) {
    // Non-finite marks are dropped so the sort by middle has a consistent order for lower_bound.
    std::erase_if(marks_, [](const TextMark& t) {
      return !std::isfinite(t.x0) || !std::isfinite(t.x1) || !std::isfinite(t.y);
    });
    std::sort(marks_.begin(), marks_.end(), [](const TextMark& a, const TextMark& b) { return middle(a) < middle(b); });
  }
  bool any_in(const Rect& r) const {
    // Only marks whose middle lies in [r.x0, r.x1] are visited. Each must also have its y inside
    // the box and its ends within text_overhang_pt of the box's sides.
    auto first = std::lower_bound(marks_.begin(), marks_.end(), r.x0,
                                  [](const TextMark& t, float x) { return middle(t) < x; });
    for (auto it = first; it != marks_.end() && middle(*it) <= r.x1; ++it)
      if (it->y >= r.y0 && it->y <= r.y1 && it->x0 >= r.x0 - text_overhang_pt && it->x1 <= r.x1 + text_overhang_pt)
        return true;
    return false;
  }

 private:
  static float middle(const TextMark& t) { return (t.x0 + t.x1) / 2; }
  std::vector<TextMark> marks_;
};

// Empty boxes that abut a text frame, directly or through other such
// boxes, are the empty cells of a table.
void mark_cells(const std::vector<VectorPath>& paths, std::vector<PathRole>& roles) {
  std::vector<size_t> frames, boxes;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (roles[i] == PathRole::text_frame) frames.push_back(i);
    if (roles[i] == PathRole::box) boxes.push_back(i);
  }
  // Bounded work: a page of thousands of map tiles and thousands of
  // captioned boxes is not a table.
  if (frames.empty() || boxes.size() * (frames.size() + boxes.size()) > max_cell_comparisons) return;
  // Each promoted box joins frames, so a row of empty cells beside a filled one is taken over one
  // or more passes. The loop stops after a pass that promotes nothing.
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t b : boxes) {
      if (roles[b] != PathRole::box) continue;
      const Rect r = rect_of(paths[b]);
      if (std::none_of(frames.begin(), frames.end(), [&](size_t f) { return abut(r, rect_of(paths[f])); }))
        continue;
      roles[b] = PathRole::text_frame;
      frames.push_back(b);
      changed = true;
    }
  }
}

Rect bounds(const std::vector<VectorPath>& paths, const std::vector<size_t>& members) {
  // members must not be empty; the first member's box seeds the union.
  Rect r = rect_of(paths[members[0]]);
  for (size_t i : members) {
    const VectorPath& p = paths[i];
    r = {std::min(r.x0, p.x_min), std::min(r.y0, p.y_min), std::max(r.x1, p.x_max), std::max(r.y1, p.y_max)};
  }
  return r;
}

struct Interval {
  float start, end;
  size_t index;
};

// The widest empty band between the intervals, wider than cluster_gap_pt:
// its middle, or NaN when there is none.
float widest_gap_middle(std::vector<Interval>& intervals, float& width) {
  // Ties in start are broken by index, so the result does not depend on the input order.
  std::sort(intervals.begin(), intervals.end(), [](const Interval& a, const Interval& b) {
    return a.start < b.start || (a.start == b.start && a.index < b.index);
  });
  // reach is the furthest end seen so far, and a gap runs from reach to the next start. For
  // [0,10], [40,50], [55,60] the gap 40 − 10 = 30 is taken with middle 25, while 55 − 50 = 5 is
  // not.
  float middle = NAN, reach = intervals[0].end;
  width = 0;
  for (size_t i = 1; i < intervals.size(); ++i) {
    if (intervals[i].start - reach > std::max(width, cluster_gap_pt)) {
      width = intervals[i].start - reach;
      middle = (intervals[i].start + reach) / 2;
    }
    reach = std::max(reach, intervals[i].end);
  }
  return middle;
}

// Splits the paths at empty bands wider than cluster_gap_pt, the widest
// first, across the page or down it, until no such band is left.
void cut_groups(const std::vector<VectorPath>& paths, std::vector<size_t> members, int depth,
                std::vector<std::vector<size_t>>& groups) {
  // At least two members are needed, which also keeps widest_gap_middle's first element in range.
  if (members.size() < 2 || depth > max_group_cut_depth) {
    groups.push_back(std::move(members));
    return;
  }
  std::vector<Interval> xs, ys;
  for (size_t i : members) {
    xs.push_back({paths[i].x_min, paths[i].x_max, i});
    ys.push_back({paths[i].y_min, paths[i].y_max, i});
  }
  float x_width = 0, y_width = 0;
  const float x_middle = widest_gap_middle(xs, x_width), y_middle = widest_gap_middle(ys, y_width);
  if (std::isnan(x_middle) && std::isnan(y_middle)) {
    groups.push_back(std::move(members));
    return;
  }
  // The wider band wins; on a tie the cut runs across the page at a y value.
  const bool down = y_width >= x_width;
  std::vector<size_t> first, second;
  for (size_t i : members) {
    // No interval crosses the empty band, so each path lies wholly on one side. Paths above the
    // middle (greater y) or left of it go first.
    const bool before = down ? paths[i].y_min > y_middle : paths[i].x_max < x_middle;
    (before ? first : second).push_back(i);
  }
  cut_groups(paths, std::move(first), depth + 1, groups);
  cut_groups(paths, std::move(second), depth + 1, groups);
}

// Moves paths out of the shared vector, so each index must belong to only one group. Sorting by
// order restores drawing order.
FigureRegion region_of(std::vector<VectorPath>& paths, std::vector<size_t> members) {
  std::sort(members.begin(), members.end(), [&](size_t a, size_t b) { return paths[a].order < paths[b].order; });
  const Rect r = bounds(paths, members);
  FigureRegion region{{}, r.y1, r.y0, r.x0, r.x1};
  for (size_t i : members) region.paths.push_back(std::move(paths[i]));
  return region;
}

bool is_figure(const FigureRegion& region) {
  return region.paths.size() >= min_figure_paths && region.right - region.left >= min_figure_width_pt &&
         region.top - region.bottom >= min_figure_height_pt;
}

float box_side(const Document& doc, const Dictionary& page, std::string_view key, size_t axis) {
  const Array* box = array_entry(doc, page, key);
  if (!box || box->items.size() < 4) return 0;
  // axis 0 reads items 0 and 2 (x), axis 1 reads items 1 and 3 (y). A missing or short array gives
  // 0, which the caller skips.
  return std::fabs(number_of(&box->items[2 + axis]) - number_of(&box->items[axis]));
}

float page_side(const Document& doc, const Dictionary& page, size_t axis) {
  for (std::string_view key : {"MediaBox", "CropBox"}) {
    const float side = box_side(doc, page, key, axis);
    // NaN and sides of 1 pt or less fail here; the width default is used for heights too.
    if (side > min_page_box_width_pt && std::isfinite(side)) return side;
  }
  return default_page_width_pt;
}

}  // namespace

std::vector<PathRole> path_roles(const std::vector<VectorPath>& paths, std::span<const TextMark> text) {
  const TextIndex index(text);
  std::vector<PathRole> roles(paths.size(), PathRole::drawing);
  for (size_t i = 0; i < paths.size(); ++i) {
    const VectorPath& p = paths[i];
    const Shape shape = shape_of(p);
    if (!shape.box_like) continue;
    const float thickness = std::min(p.x_max - p.x_min, p.y_max - p.y_min);
    // A straight 200 × 1 outline has thickness 1 ≤ 3 and is a rule; a thin curved outline still
    // becomes a box or text frame.
    if (shape.straight && thickness <= rule_max_thickness_pt)
      roles[i] = PathRole::rule;
    else
      roles[i] = index.any_in(rect_of(p)) ? PathRole::text_frame : PathRole::box;
  }
  mark_cells(paths, roles);
  return roles;
}

std::vector<FigureRegion> select_figures(std::vector<VectorPath> paths, std::span<const TextMark> text) {
  // Numbered before page frames are erased, so order keeps each path's original drawing position.
  for (size_t i = 0; i < paths.size(); ++i) paths[i].order = uint32_t(i);
  std::erase_if(paths, is_page_frame);
  if (paths.empty()) return {};
  const std::vector<PathRole> roles = path_roles(paths, text);
  std::vector<size_t> seeds, decorations;
  for (size_t i = 0; i < paths.size(); ++i)
    (roles[i] == PathRole::drawing || roles[i] == PathRole::box ? seeds : decorations).push_back(i);
  std::vector<std::vector<size_t>> groups;
  if (!seeds.empty()) cut_groups(paths, std::move(seeds), 0, groups);

  // Each group takes the rules and frames within its reach; groups that
  // then overlap are one figure.
  std::vector<Rect> reach;
  for (const auto& g : groups) {
    const Rect r = bounds(paths, g);
    // The margin is max(12, 0.2 × longer side): a 300 × 100 group reaches 60 pt out, a 40 × 30
    // group 12 pt.
    reach.push_back(widened(r, std::max(decoration_reach_pt, decoration_reach_share * std::max(r.x1 - r.x0, r.y1 - r.y0))));
  }
  // A decoration goes only to the first group whose reach wholly contains it; one that no reach
  // contains belongs to no figure.
  for (size_t d : decorations)
    for (size_t g = 0; g < groups.size(); ++g)
      if (inside(rect_of(paths[d]), reach[g])) {
        groups[g].push_back(d);
        break;
      }
  std::vector<Rect> extent;
  for (const auto& g : groups) extent.push_back(bounds(paths, g));
  std::vector<bool> merged_away(groups.size(), false);
  // extent[a] grows with each merge and may then overlap groups already passed, so passes repeat
  // until one merges nothing.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t a = 0; a < groups.size(); ++a)
      for (size_t b = a + 1; b < groups.size() && !merged_away[a]; ++b)
        if (!merged_away[b] && overlap(extent[a], extent[b])) {
          groups[a].insert(groups[a].end(), groups[b].begin(), groups[b].end());
          extent[a] = bounds(paths, groups[a]);
          merged_away[b] = merged = true;
        }
  }

  std::vector<FigureRegion> figures;
  for (size_t g = 0; g < groups.size(); ++g) {
    if (merged_away[g]) continue;
    FigureRegion region = region_of(paths, std::move(groups[g]));
    if (is_figure(region)) figures.push_back(std::move(region));
  }
  // Stable, so figures with equal tops keep their group order.
  std::stable_sort(figures.begin(), figures.end(),
                   [](const FigureRegion& a, const FigureRegion& b) { return a.top > b.top; });
  return figures;
}

std::vector<Span> figure_labels(const FigureRegion& figure, std::span<const Span> spans) {
  std::vector<Span> labels;
  for (const Span& s : spans) {
    const float cx = s.x + s.width / 2;
    const float cy = s.y + s.size / 2;
    // Written so that NaN centres fall outside.
    if (cx >= figure.left - figure_label_margin_pt && cx <= figure.right + figure_label_margin_pt &&
        cy >= figure.bottom - figure_label_margin_pt && cy <= figure.top + figure_label_margin_pt)
      labels.push_back(s);
  }
  return labels;
}

float figure_page_width(const Document& doc, const Dictionary& page) { return page_side(doc, page, 0); }

float figure_page_height(const Document& doc, const Dictionary& page) { return page_side(doc, page, 1); }

std::vector<bool> join_images(std::vector<FigureRegion>& figures, std::span<const ImagePlacement> images) {
  std::vector<bool> joined(images.size(), false);
  for (size_t i = 0; i < images.size(); ++i) {
    const ImagePlacement& image = images[i];
    // !(area > 0) skips zero, negative and NaN areas alike.
    const float area = (image.right - image.left) * (image.top - image.bottom);
    // Written so that NaN boxes join nothing.
    if (!(area > 0)) continue;
    // A piece is an image with either side under min_image_extent_pt, or a NaN side. Its share of
    // 0 lets any positive overlap join it.
    const bool piece = !(image.right - image.left >= min_image_extent_pt && image.top - image.bottom >= min_image_extent_pt);
    const float share = piece ? 0 : image_in_figure_share;
    for (FigureRegion& f : figures) {
      const float across = std::min(image.right, f.right) - std::max(image.left, f.left);
      const float down = std::min(image.top, f.top) - std::max(image.bottom, f.bottom);
      // A 100 × 100 image overlapping a figure by 60 × 100 has 6,000 ≥ 0.5 × 10,000 and joins. The
      // first matching figure takes it, and that figure's grown box affects the tests for later
      // images.
      if (!(across > 0 && down > 0 && across * down >= share * area)) continue;
      f.images.push_back(uint32_t(i));
      f.left = std::min(f.left, image.left);
      f.right = std::max(f.right, image.right);
      f.bottom = std::min(f.bottom, image.bottom);
      f.top = std::max(f.top, image.top);
      joined[i] = true;
      break;
    }
  }
  return joined;
}

}  // namespace quirelle
