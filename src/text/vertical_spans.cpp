#include "text/vertical_spans.h"

#include <cmath>

namespace quirelle {

void add_vertical_span(const TextState& text, const Matrix& ctm, TextPiece& piece, std::vector<Span>& out) {
  const Matrix& tm = text.tm;
  // The piece starts `piece.x` text-space units below the text position.
  const float ox = -piece.x * tm[2] + tm[4];
  const float oy = -piece.x * tm[3] + tm[5];
  // The text-space y axis in user space: its length is the glyph scale, its
  // opposite the direction of writing.
  const float vx = tm[2] * ctm[0] + tm[3] * ctm[2];
  const float vy = tm[2] * ctm[1] + tm[3] * ctm[3];
  const float scale = std::hypot(vx, vy);
  const float size = std::fabs(text.size * scale);
  if (piece.text.empty() || !(size >= min_span_size)) return;  // NaN sizes are dropped too
  const FontRecord* font = text.font;
  Span span{std::move(piece.text), ox * ctm[0] + oy * ctm[2] + ctm[4], ox * ctm[1] + oy * ctm[3] + ctm[5], size,
            std::fabs(piece.width * scale), std::atan2(-vy, -vx), font && font->bold, font && font->italic,
            font && font->mono};
  span.vertical = true;
  out.push_back(std::move(span));
}

std::vector<Span> columns_as_lines(const std::vector<Span>& spans) {
  std::vector<Span> lines;
  for (const Span& s : spans) {
    if (!s.vertical) continue;
    Span line = s;
    line.x = -s.y;
    line.y = s.x - s.size / 2;
    line.angle = 0;
    line.vertical = false;
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace quirelle
