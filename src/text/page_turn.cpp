#include "text/page_turn.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <limits>
#include <unordered_map>

namespace quirelle {
namespace {

// Page trees are shallow; the bound also ends a Parent cycle.
constexpr int max_inherit_depth = 32;

const Object* inherited_entry(const Document& doc, ObjectId page, std::string_view key) {
  const Dictionary* node = dict_by_id(doc, page);
  for (int depth = 0; node && depth < max_inherit_depth; ++depth) {
    if (const Object* value = resolved_entry(doc, *node, key)) return value;
    node = dict_entry(doc, *node, "Parent");
  }
  return nullptr;
}

}  // namespace

PageBox media_box(const Document& doc, ObjectId page) {
  const Array* box = as_array(inherited_entry(doc, page, "MediaBox"));
  if (!box || box->items.size() < 4) return {};
  float v[4];
  for (int i = 0; i < 4; ++i) v[i] = number_of(resolve_object(doc, &box->items[size_t(i)]));
  for (float f : v)
    if (!std::isfinite(f)) return {};
  return {std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
}

void drop_spans_off_page(std::vector<Span>& spans, const PageBox& box) {
  auto above_or_below = [&](const Span& s) {
    return s.y + s.size < box.y0 - off_page_slack || s.y > box.y1 + off_page_slack;
  };
  auto right_end = [](const Span& s) { return s.angle == 0 && !s.vertical ? s.x + s.width : s.x; };
  auto beside = [&](const Span& s) { return right_end(s) < box.x0 - off_page_slack || s.x > box.x1 + off_page_slack; };
  // How far right of the box the text of each baseline inside it (to the
  // point) reaches: words past the side that follow it closely end a line
  // that is seen, their places misjudged by widths the font got wrong.
  std::unordered_map<long, float> reach;
  for (const Span& s : spans) {
    if (above_or_below(s) || beside(s)) continue;
    float& r = reach.try_emplace(std::lround(s.y), -std::numeric_limits<float>::infinity()).first->second;
    r = std::max(r, right_end(s) + line_gap_em * s.size);
  }
  // Text the box leaves out entirely says the box is wrong, not the text.
  if (reach.empty()) return;
  std::vector<size_t> past;  // right of the box, left to right
  for (size_t i = 0; i < spans.size(); ++i)
    if (!above_or_below(spans[i]) && spans[i].x > box.x1 + off_page_slack) past.push_back(i);
  std::sort(past.begin(), past.end(), [&](size_t a, size_t b) { return spans[a].x < spans[b].x; });
  std::vector<bool> kept(spans.size(), false);
  for (size_t i : past) {
    const long row = std::lround(spans[i].y);
    for (long r = row - 1; r <= row + 1 && !kept[i]; ++r) {
      auto at = reach.find(r);
      if (at == reach.end() || spans[i].x > at->second) continue;
      kept[i] = true;
      at->second = std::max(at->second, right_end(spans[i]) + line_gap_em * spans[i].size);
    }
  }
  size_t next = 0;  // the predicate sees the spans in order, once each
  std::erase_if(spans, [&](const Span& s) {
    const size_t i = next++;
    return (above_or_below(s) || beside(s)) && !kept[i];
  });
}

namespace {

// `quarters` clockwise quarter turns of the page `box`, which becomes the
// box the reader sees.
Matrix clockwise(int quarters, PageBox& box) {
  const PageBox b = box;
  switch (((quarters % 4) + 4) % 4) {
    case 1:
      box = {0, 0, b.y1 - b.y0, b.x1 - b.x0};
      return {0, -1, 1, 0, -b.y0, b.x1};
    case 2:
      box = {0, 0, b.x1 - b.x0, b.y1 - b.y0};
      return {-1, 0, 0, -1, b.x1, b.y1};
    case 3:
      box = {0, 0, b.y1 - b.y0, b.x1 - b.x0};
      return {0, 1, -1, 0, b.y1, -b.x0};
    default:
      return identity_matrix;
  }
}

float turned_angle(float angle, const Matrix& m) {
  const float dx = std::cos(angle), dy = std::sin(angle);
  const float turned = std::atan2(m[1] * dx + m[3] * dy, m[0] * dx + m[2] * dy);
  return std::fabs(turned) <= max_upright_angle ? 0.0f : turned;
}

// Clockwise quarter turns that set most of the text upright, 0 when it is.
int text_quarters(const std::vector<Span>& spans, const Matrix& turn) {
  constexpr float quarter = std::numbers::pi_v<float> / 2;
  size_t total = 0, by_quarter[4] = {0, 0, 0, 0};
  for (const Span& s : spans) {
    if (s.vertical) continue;
    const size_t chars = s.text.size();
    total += chars;
    const float angle = turned_angle(s.angle, turn);
    for (int q = 1; q < 4; ++q) {
      // Text running q quarter turns anticlockwise needs q clockwise ones.
      float off = std::remainder(angle - float(q) * quarter, 4 * quarter);
      if (std::fabs(off) <= max_upright_angle) by_quarter[q] += chars;
    }
  }
  for (int q = 1; q < 4; ++q)
    if (float(by_quarter[q]) > turned_text_share * float(total)) return q;
  return 0;
}

}  // namespace

Matrix reading_turn(const Document& doc, ObjectId page, const std::vector<Span>& spans) {
  PageBox box = media_box(doc, page);
  const std::optional<int64_t> rotate = as_integer(inherited_entry(doc, page, "Rotate"));
  Matrix turn = identity_matrix;
  if (rotate && *rotate % 90 == 0) turn = clockwise(int((*rotate / 90) % 4), box);
  if (const int quarters = text_quarters(spans, turn)) turn = concat_matrix(turn, clockwise(quarters, box));
  return turn;
}

void turn_spans(std::vector<Span>& spans, const Matrix& turn) {
  if (turn == identity_matrix) return;
  for (Span& s : spans) {
    const float x = s.x, y = s.y;
    s.x = turn[0] * x + turn[2] * y + turn[4];
    s.y = turn[1] * x + turn[3] * y + turn[5];
    s.angle = turned_angle(s.angle, turn);
  }
}

Matrix turn_to_read(const Document& doc, ObjectId page, std::vector<Span>& spans) {
  const Matrix turn = reading_turn(doc, page, spans);
  turn_spans(spans, turn);
  return turn;
}

}  // namespace quirelle
