#pragma once
// Bullets drawn as shapes: browsers and some word processors paint a list
// bullet as a small filled disc or square (or a stroked circle) instead of a
// glyph, so the line's text starts after it with no bullet character.

#include <vector>

#include "html/page/text_line.h"
#include "img/vector_path.h"

namespace quirelle {

struct BulletShape {
  float left = 0, right = 0, bottom = 0, top = 0;
};

// The painted paths small and square enough to be bullets.
std::vector<BulletShape> bullet_shapes(const std::vector<VectorPath>& paths);

// Sets `shape_bullet` on every line that has a bullet shape just left of its
// start, at the height of its letters, with no other text in between.
void mark_shape_bullets(std::vector<TextLine>& lines, const std::vector<BulletShape>& shapes);

}  // namespace quirelle
