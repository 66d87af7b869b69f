#pragma once

// Word pieces of right-to-left scripts in logical order. Most producers draw
// such text in visual order, left to right, so a piece's glyphs come out
// reversed; some draw it in logical order, placing each glyph left of the
// one before. The glyph positions tell the two apart.

#include <cstdint>
#include <span>
#include <string>

namespace quirelle {

struct PlacedGlyph {
  uint32_t offset;  // where the glyph's text starts in the piece text
  float x;          // start of the glyph, from the start of the operation
  float end;        // x plus the glyph's advance
};

// Puts the text of a piece that holds right-to-left letters in reading
// order, its glyphs' texts kept whole (a ligature's ToUnicode text is
// already in logical order), and Arabic presentation forms as base letters.
// For a piece drawn right to left, `start` and `width` become the extent of
// its glyphs.
void order_rtl_piece(std::string& text, std::span<const PlacedGlyph> glyphs, float& start, float& width);

}  // namespace quirelle
