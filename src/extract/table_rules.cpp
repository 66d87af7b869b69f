// Ruling lines from the page's painted paths.

#include "extract/table_rules.h"

#include <algorithm>
#include <cmath>

#include "document/access.h"
#include "img/page_drawing.h"

namespace quirelle {
namespace {

// A line piece whose ends differ by at most this across its direction
// (points, compared with <=) is axis-parallel.
constexpr float max_skew_pt = 1.0f;
// Rules shorter than this (points, compared with <) are dots, ticks or hatching.
constexpr float min_rule_length_pt = 2.0f;
// A filled bar at most this thick (points, compared with <=) is a rule.
constexpr float max_bar_thickness_pt = 2.5f;
// Rules whose positions differ by at most this (points, compared with <=)
// lie on one line ...
constexpr float same_line_pt = 1.5f;
// ... and pieces of one line at most this far apart (compared with <=) join.
constexpr float max_join_gap_pt = 2.5f;
// Fills at least this light in every channel (compared with >=) are paper, not shading.
constexpr uint32_t paper_channel = 0xF0;
// Frames and backgrounds as large as a page draw no table: wider than this,
// taller than that (points, compared with >), with few segments (compared with <=).
constexpr float page_frame_width_pt = 400;
constexpr float page_frame_height_pt = 600;
constexpr size_t page_frame_max_segments = 5;

bool is_paper(uint32_t rgb) {
  return ((rgb >> 16) & 0xFF) >= paper_channel && ((rgb >> 8) & 0xFF) >= paper_channel && (rgb & 0xFF) >= paper_channel;
}

void add_piece(PageRules& rules, PathPoint a, PathPoint b) {
  const float dx = std::fabs(b.x - a.x), dy = std::fabs(b.y - a.y);
  if (dy <= max_skew_pt && dx >= min_rule_length_pt) {
    rules.horizontal.push_back({(a.y + b.y) / 2, std::min(a.x, b.x), std::max(a.x, b.x)});
  } else if (dx <= max_skew_pt && dy >= min_rule_length_pt) {
    rules.vertical.push_back({(a.x + b.x) / 2, std::min(a.y, b.y), std::max(a.y, b.y)});
  }
}

// A filled subpath: a thin bar is one rule, a larger rectangle (a shaded
// cell or row) gives its four edges. Other shapes draw no rule.
void add_filled(PageRules& rules, const std::vector<PathPoint>& points) {
  if (points.size() < 3) return;
  float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
  for (const PathPoint& p : points) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  // Every corner of the outline must lie on the box: a rectangle.
  for (const PathPoint& p : points) {
    const bool on_x = std::fabs(p.x - x0) <= max_skew_pt || std::fabs(p.x - x1) <= max_skew_pt;
    const bool on_y = std::fabs(p.y - y0) <= max_skew_pt || std::fabs(p.y - y1) <= max_skew_pt;
    if (!on_x || !on_y) return;
  }
  const float w = x1 - x0, h = y1 - y0;
  if (h <= max_bar_thickness_pt && w >= min_rule_length_pt) {
    rules.horizontal.push_back({(y0 + y1) / 2, x0, x1});
  } else if (w <= max_bar_thickness_pt && h >= min_rule_length_pt) {
    rules.vertical.push_back({(x0 + x1) / 2, y0, y1});
  } else if (w > max_bar_thickness_pt && h > max_bar_thickness_pt) {
    rules.horizontal.push_back({y0, x0, x1});
    rules.horizontal.push_back({y1, x0, x1});
    rules.vertical.push_back({x0, y0, y1});
    rules.vertical.push_back({x1, y0, y1});
  }
}

void add_path(PageRules& rules, const VectorPath& path) {
  const bool stroked = path.stroke.has_value();
  const bool shaded = path.fill && !is_paper(*path.fill);
  if (!stroked && !shaded) return;
  if (path.x_max - path.x_min > page_frame_width_pt && path.y_max - path.y_min > page_frame_height_pt &&
      path.segments.size() <= page_frame_max_segments)
    return;
  std::vector<PathPoint> subpath;
  bool curved = false;
  auto finish = [&] {
    if (shaded && !stroked && !curved) add_filled(rules, subpath);
    subpath.clear();
    curved = false;
  };
  for (const PathSegment& seg : path.segments) {
    switch (seg.kind) {
      case SegmentKind::move:
        finish();
        subpath.push_back(seg.points[0]);
        break;
      case SegmentKind::line:
        if (stroked && !subpath.empty()) add_piece(rules, subpath.back(), seg.points[0]);
        subpath.push_back(seg.points[0]);
        break;
      case SegmentKind::curve:
        curved = true;
        subpath.push_back(seg.points[2]);
        break;
      case SegmentKind::close:
        if (stroked && subpath.size() >= 2) add_piece(rules, subpath.back(), subpath.front());
        if (!subpath.empty()) subpath.push_back(subpath.front());
        break;
    }
  }
  finish();
}

// Rules on one line that touch or nearly touch become one.
std::vector<Rule> join(std::vector<Rule> rules) {
  std::sort(rules.begin(), rules.end(), [](const Rule& a, const Rule& b) { return a.at < b.at; });
  std::vector<Rule> joined;
  for (size_t i = 0; i < rules.size();) {
    size_t j = i;
    while (j < rules.size() && rules[j].at - rules[i].at <= same_line_pt) ++j;
    std::vector<Rule> line(rules.begin() + ptrdiff_t(i), rules.begin() + ptrdiff_t(j));
    float at = 0;
    for (const Rule& r : line) at += r.at;
    at /= float(line.size());
    std::sort(line.begin(), line.end(), [](const Rule& a, const Rule& b) { return a.from < b.from; });
    Rule current{at, line.front().from, line.front().to};
    for (const Rule& r : line) {
      if (r.from <= current.to + max_join_gap_pt) {
        current.to = std::max(current.to, r.to);
      } else {
        joined.push_back(current);
        current = {at, r.from, r.to};
      }
    }
    joined.push_back(current);
    i = j;
  }
  return joined;
}

}  // namespace

PageRules rules_from_paths(std::span<const VectorPath> paths) {
  PageRules rules;
  for (const VectorPath& path : paths) add_path(rules, path);
  rules.horizontal = join(std::move(rules.horizontal));
  rules.vertical = join(std::move(rules.vertical));
  return rules;
}

std::vector<VectorPath> page_paths(const Document& doc, ObjectId page, StreamCache* streams, const Matrix& turn) {
  return read_page_drawing(doc, page, turn, streams, DrawnImages::none).paths;
}

}  // namespace quirelle
