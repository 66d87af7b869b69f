#include "html/page/shape_bullets.h"

#include <algorithm>
#include <cmath>

namespace quirelle {
namespace {

// A bullet is between 1.5 and 9 points wide and high (compared with >= and
// <=), at most twice as wide as high or high as wide.
constexpr float min_bullet_pt = 1.5f;
constexpr float max_bullet_pt = 9.0f;
constexpr float max_bullet_aspect = 2.0f;
// Pages that paint more small shapes than this draw dots, not lists.
constexpr size_t max_page_bullets = 2000;
// Relative to the line's size: the bullet is at most 0.7 sizes wide (<=),
// ends at most 3 sizes left of the text (<=) and not right of its start
// (allowing 0.1 sizes of overlap), and its centre lies between the baseline
// and 0.8 sizes above it.
constexpr float max_bullet_em = 0.7f;
constexpr float max_gap_em = 3.0f;
constexpr float overlap_em = 0.1f;
constexpr float max_centre_em = 0.8f;
constexpr float clear_left_em = 1.5f;
// Lines whose baselines are within half a size share a row.
constexpr float same_row_em = 0.5f;

bool fits_line(const BulletShape& s, const TextLine& line) {
  const float size = line.size, width = s.right - s.left, centre = (s.bottom + s.top) / 2;
  return width <= max_bullet_em * size && s.top - s.bottom <= max_bullet_em * size &&
         s.right <= line.x0 + overlap_em * size && line.x0 - s.right <= max_gap_em * size && centre >= line.y &&
         centre <= line.y + max_centre_em * size;
}

// Another line of the row ends less than 1.5 sizes left of the shape (or
// right of its left edge) before this line starts: the shape sits inside
// text, like a dot between words, not before an item.
bool text_before(const std::vector<TextLine>& lines, size_t k, const BulletShape& s) {
  const TextLine& line = lines[k];
  for (size_t m = 0; m < lines.size(); ++m) {
    if (m == k) continue;
    const TextLine& other = lines[m];
    if (std::fabs(other.y - line.y) < same_row_em * line.size && other.x0 < line.x0 &&
        other.x_end > s.left - clear_left_em * line.size)
      return true;
  }
  return false;
}

}  // namespace

std::vector<BulletShape> bullet_shapes(const std::vector<VectorPath>& paths) {
  std::vector<BulletShape> shapes;
  for (const VectorPath& p : paths) {
    if (!p.fill && !p.stroke) continue;
    const float w = p.x_max - p.x_min, h = p.y_max - p.y_min;
    if (w < min_bullet_pt || h < min_bullet_pt || w > max_bullet_pt || h > max_bullet_pt) continue;
    if (w > max_bullet_aspect * h || h > max_bullet_aspect * w) continue;
    if (shapes.size() == max_page_bullets) return {};
    shapes.push_back({p.x_min, p.x_max, p.y_min, p.y_max});
  }
  return shapes;
}

void mark_shape_bullets(std::vector<TextLine>& lines, const std::vector<BulletShape>& shapes) {
  for (const BulletShape& s : shapes)
    for (size_t k = 0; k < lines.size(); ++k)
      if (!lines[k].shape_bullet && fits_line(s, lines[k]) && !text_before(lines, k, s)) {
        lines[k].shape_bullet = true;
        break;
      }
}

}  // namespace quirelle
