#include "img/collect_paths.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "document/graphics_walk.h"

namespace quirelle {
namespace {

struct PathWalk {
  const Document& doc;
  const AlphaMap& alphas;
  std::vector<VectorPath>& out;
  FormVisits forms;
  size_t segments_left = max_page_path_segments;
};

// The path being built at one level of the walk.
struct PathBuilder {
  std::vector<PathSegment> segments;
  // A point was not finite or a segment fell past the bound: the path is
  // not painted, so neither NaN nor a half path reaches the output.
  bool broken = false;
  // A W or W* came before the painting operator: the path also clips.
  bool clips = false;
};

PathPoint transform(const Matrix& m, float x, float y) {
  return {m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]};
}

void add_segment(PathWalk& walk, PathBuilder& path, SegmentKind kind, std::array<PathPoint, 3> points) {
  if (walk.segments_left == 0) {
    path.broken = true;
    return;
  }
  --walk.segments_left;
  for (int i = 0; i < point_count(kind); ++i)
    if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) path.broken = true;
  path.segments.push_back({kind, points});
}

// The last point stored in the path, if any.
std::optional<PathPoint> last_point(const PathBuilder& path) {
  for (auto it = path.segments.rbegin(); it != path.segments.rend(); ++it) {
    const int n = point_count(it->kind);
    if (n > 0) return it->points[n - 1];
  }
  return std::nullopt;
}

void close_subpath(PathWalk& walk, PathBuilder& path) {
  if (!path.segments.empty() && path.segments.back().kind != SegmentKind::close)
    add_segment(walk, path, SegmentKind::close, {});
}

float stroke_width(const PaintState& state) {
  const Matrix& m = state.ctm;
  const float width = state.line_width * std::sqrt(std::fabs(m[0] * m[3] - m[1] * m[2]));
  // Written so that NaN gives the thinnest stroke too.
  return width >= min_stroke_width_pt && std::isfinite(width) ? width : min_stroke_width_pt;
}

// Narrows the clip to the box of the path, as its painting operator ends
// it, when a W asked for that.
void apply_clip(const PathBuilder& path, PaintState& state) {
  if (!path.clips || path.broken) return;
  float x_min = INFINITY, y_min = INFINITY, x_max = -INFINITY, y_max = -INFINITY;
  for (const PathSegment& s : path.segments)
    for (int i = 0; i < point_count(s.kind); ++i) {
      x_min = std::min(x_min, s.points[i].x);
      y_min = std::min(y_min, s.points[i].y);
      x_max = std::max(x_max, s.points[i].x);
      y_max = std::max(y_max, s.points[i].y);
    }
  // A W on a path without points clips nothing.
  if (!(x_min <= x_max)) return;
  state.clip_x_min = std::max(state.clip_x_min, x_min);
  state.clip_y_min = std::max(state.clip_y_min, y_min);
  state.clip_x_max = std::min(state.clip_x_max, x_max);
  state.clip_y_max = std::min(state.clip_y_max, y_max);
}

// Whether any of the path's paint, its stroke half outside its points,
// falls inside the clip.
bool shows_through_clip(const VectorPath& record, const PaintState& state) {
  const float reach = record.stroke ? record.stroke->width / 2 : 0;
  return record.x_min - reach <= state.clip_x_max && record.x_max + reach >= state.clip_x_min &&
         record.y_min - reach <= state.clip_y_max && record.y_max + reach >= state.clip_y_min &&
         state.clip_x_min < state.clip_x_max && state.clip_y_min < state.clip_y_max;
}

void paint(PathWalk& walk, PathBuilder& path, PaintState& state, bool fill, bool stroke) {
  VectorPath record;
  if (fill && state.fill_alpha >= min_paint_alpha) record.fill = state.fill_rgb;
  if (stroke && state.stroke_alpha >= min_paint_alpha)
    record.stroke = PathStroke{state.stroke_rgb, stroke_width(state)};
  bool has_point = false, shows = false;
  for (const PathSegment& s : path.segments) has_point = has_point || point_count(s.kind) > 0;
  if ((record.fill || record.stroke) && has_point && !path.broken) {
    record.fill_alpha = state.fill_alpha;
    record.stroke_alpha = state.stroke_alpha;
    record.x_min = record.y_min = INFINITY;
    record.x_max = record.y_max = -INFINITY;
    for (const PathSegment& s : path.segments)
      for (int i = 0; i < point_count(s.kind); ++i) {
        record.x_min = std::min(record.x_min, s.points[i].x);
        record.y_min = std::min(record.y_min, s.points[i].y);
        record.x_max = std::max(record.x_max, s.points[i].x);
        record.y_max = std::max(record.y_max, s.points[i].y);
      }
    // A path the clip hides entirely is not drawn.
    shows = shows_through_clip(record, state);
  }
  // The clip a W asks for applies after this painting.
  apply_clip(path, state);
  if (shows) {
    record.segments = std::move(path.segments);
    walk.out.push_back(std::move(record));
  }
  path.segments.clear();
  path.broken = false;
  path.clips = false;
}

// The leading operands that are numbers: how sc, scn, SC and SCN give
// their components before an optional pattern name.
size_t leading_numbers(std::span<const Object> operands) {
  size_t n = 0;
  while (n < operands.size() && is_number(&operands[n])) ++n;
  return n;
}

// A colour from 1 (grey), 3 (RGB) or 4 (CMYK) components; otherwise the
// colour stays as it was.
void set_colour(uint32_t& colour, std::span<const Object> operands, size_t count) {
  auto c = [&](size_t i) { return number_of(&operands[i]); };
  if (count == 1)
    colour = grey_to_rgb(c(0));
  else if (count == 3)
    colour = rgb_to_rgb(c(0), c(1), c(2));
  else if (count == 4)
    colour = cmyk_to_rgb(c(0), c(1), c(2), c(3));
}

void walk_operations(PathWalk& walk, const Operations& ops, const XObjectMap& xobjects, const PaintState& state,
                     int depth);

void paint_xobject(PathWalk& walk, std::span<const Object> operands, const XObjectMap& xobjects,
                   const PaintState& state, int depth) {
  const auto drawn = drawn_xobject(walk.doc, operands, xobjects);
  // Images belong to the image walk.
  if (!drawn || as_name(resolved_entry(walk.doc, drawn->stream->dict, "Subtype")) != "Form") return;
  walk_form(walk.doc, walk.forms, *drawn, state.ctm, depth, [&](const DecodedForm& form, const Matrix& form_ctm) {
    PaintState inner_state = state;
    inner_state.ctm = form_ctm;
    walk_operations(walk, form.ops, xobjects_inside(form, xobjects), inner_state, depth + 1);
  });
}

// One operation other than q, Q and cm, on the path being built at this
// level of the walk.
void path_operation(PathWalk& walk, PathBuilder& path, PaintState& state, ContentOperator op,
                    std::span<const Object> operands, const XObjectMap& xobjects, int depth) {
  auto num = [&](size_t i) { return number_of(&operands[i]); };
  auto point = [&](size_t i) { return transform(state.ctm, num(i), num(i + 1)); };
  using enum ContentOperator;
  switch (op) {
    // Path construction. Without a current point a line, curve or close
    // has nothing to start from and is dropped, so every path begins
    // with a move.
    case move_to:
      if (operands.size() >= 2) add_segment(walk, path, SegmentKind::move, {point(0)});
      break;
    case line_to:
      if (operands.size() >= 2 && !path.segments.empty()) add_segment(walk, path, SegmentKind::line, {point(0)});
      break;
    case curve_to:
      if (operands.size() >= 6 && !path.segments.empty())
        add_segment(walk, path, SegmentKind::curve, {point(0), point(2), point(4)});
      break;
    case curve_from_current:
      if (operands.size() >= 4)
        if (auto current = last_point(path))
          add_segment(walk, path, SegmentKind::curve, {*current, point(0), point(2)});
      break;
    case curve_to_end:
      if (operands.size() >= 4 && !path.segments.empty()) {
        const PathPoint end = point(2);
        add_segment(walk, path, SegmentKind::curve, {point(0), end, end});
      }
      break;
    case close_path:
      if (!path.segments.empty()) add_segment(walk, path, SegmentKind::close, {});
      break;
    case rectangle: {
      if (operands.size() < 4) break;
      const float x = num(0), y = num(1), w = num(2), h = num(3);
      const Matrix& m = state.ctm;
      add_segment(walk, path, SegmentKind::move, {transform(m, x, y)});
      add_segment(walk, path, SegmentKind::line, {transform(m, x + w, y)});
      add_segment(walk, path, SegmentKind::line, {transform(m, x + w, y + h)});
      add_segment(walk, path, SegmentKind::line, {transform(m, x, y + h)});
      add_segment(walk, path, SegmentKind::close, {});
      break;
    }
    // Painting.
    case fill:
    case fill_compatible:
    case fill_even_odd: paint(walk, path, state, true, false); break;
    case stroke: paint(walk, path, state, false, true); break;
    case fill_stroke:
    case fill_stroke_even_odd: paint(walk, path, state, true, true); break;
    case close_stroke:
    case close_fill_stroke:
    case close_fill_stroke_even_odd:
      // These close the subpath before painting; without the close the
      // stroke would miss the closing edge.
      close_subpath(walk, path);
      paint(walk, path, state, op != close_stroke, true);
      break;
    case end_path:
      apply_clip(path, state);
      path.segments.clear();
      path.broken = false;
      path.clips = false;
      break;
    case clip:
    case clip_even_odd: path.clips = true; break;
    // Graphics state.
    case set_line_width:
      if (!operands.empty()) state.line_width = num(0);
      break;
    case set_graphics_state: {
      if (operands.empty()) break;
      auto key = as_name(&operands[0]);
      if (!key) break;
      auto entry = walk.alphas.find(*key);
      if (entry == walk.alphas.end()) break;
      if (entry->second.fill) state.fill_alpha = *entry->second.fill;
      if (entry->second.stroke) state.stroke_alpha = *entry->second.stroke;
      break;
    }
    case set_fill_grey:
      if (!operands.empty()) set_colour(state.fill_rgb, operands, 1);
      break;
    case set_stroke_grey:
      if (!operands.empty()) set_colour(state.stroke_rgb, operands, 1);
      break;
    case set_fill_rgb:
      if (operands.size() >= 3) set_colour(state.fill_rgb, operands, 3);
      break;
    case set_stroke_rgb:
      if (operands.size() >= 3) set_colour(state.stroke_rgb, operands, 3);
      break;
    case set_fill_cmyk:
      if (operands.size() >= 4) set_colour(state.fill_rgb, operands, 4);
      break;
    case set_stroke_cmyk:
      if (operands.size() >= 4) set_colour(state.stroke_rgb, operands, 4);
      break;
    case set_fill_colour:
    case set_fill_colour_named: set_colour(state.fill_rgb, operands, leading_numbers(operands)); break;
    case set_stroke_colour:
    case set_stroke_colour_named: set_colour(state.stroke_rgb, operands, leading_numbers(operands)); break;
    case draw_xobject: paint_xobject(walk, operands, xobjects, state, depth); break;
    default: break;
  }
}

void walk_operations(PathWalk& walk, const Operations& ops, const XObjectMap& xobjects, const PaintState& state,
                     int depth) {
  PathBuilder path;
  walk_graphics(ops, state, depth, [&](PaintState& now, ContentOperator op, std::span<const Object> operands) {
    path_operation(walk, path, now, op, operands, xobjects, depth);
  });
}

}  // namespace

uint8_t colour_byte(float component) {
  // Written so that NaN gives 0.
  const float c = component > 0 ? std::min(component, 1.0f) : 0.0f;
  return uint8_t(std::clamp(std::round(c * 255.0f), 0.0f, 255.0f));
}

uint32_t rgb_to_rgb(float r, float g, float b) {
  return (uint32_t(colour_byte(r)) << 16) | (uint32_t(colour_byte(g)) << 8) | colour_byte(b);
}

uint32_t grey_to_rgb(float grey) { return rgb_to_rgb(grey, grey, grey); }

uint32_t cmyk_to_rgb(float c, float m, float y, float k) {
  auto unit = [](float v) { return v > 0 ? std::min(v, 1.0f) : 0.0f; };
  const float white = 1 - unit(k);
  return rgb_to_rgb((1 - unit(c)) * white, (1 - unit(m)) * white, (1 - unit(y)) * white);
}

AlphaMap read_alpha_states(const Document& doc, const Dictionary& resources) {
  AlphaMap map;
  const Dictionary* states = dict_entry(doc, resources, "ExtGState");
  if (!states) return map;
  for (const auto& [name, value] : states->entries) {
    const Dictionary* state = as_dict(resolve_object(doc, &value));
    if (!state) continue;
    AlphaState alpha;
    const Object* fill = resolved_entry(doc, *state, "ca");
    if (is_number(fill)) alpha.fill = number_of(fill);
    const Object* stroke = resolved_entry(doc, *state, "CA");
    if (is_number(stroke)) alpha.stroke = number_of(stroke);
    map.emplace(name, alpha);
  }
  return map;
}

void collect_paths(const Document& doc, const Operations& ops, const XObjectMap& xobjects,
                   const AlphaMap& alphas, const PaintState& state, std::vector<VectorPath>& out,
                   int depth) {
  PathWalk walk{doc, alphas, out, {}, max_page_path_segments};
  size_t held = 0;
  for (const VectorPath& p : out) held += p.segments.size();
  walk.segments_left = held < max_page_path_segments ? max_page_path_segments - held : 0;
  walk_operations(walk, ops, xobjects, state, depth);
}

}  // namespace quirelle
