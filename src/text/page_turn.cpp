#include "text/page_turn.h"

#include <cmath>
#include <numbers>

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
