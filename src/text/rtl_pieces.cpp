/*
 * Puts the text of a right-to-left word piece in reading order, using its glyph positions to
 * decide how. order_rtl_piece sets aside one trailing space and asks drawn_leftward whether the
 * glyphs step leftward. If they do, the text is already logical and only the piece's extent is
 * recomputed; otherwise visual_to_logical reorders whole glyph texts by their directions. Either
 * way the result is reduced to base letters.
 */
#include "text/rtl_pieces.h"

#include <algorithm>
#include <string_view>

#include "text/bidi.h"
#include "text/normalise.h"

namespace quirelle {
namespace {

// More steps to the left than to the right: written in logical order.
bool drawn_leftward(std::span<const PlacedGlyph> glyphs) {
  // Example: glyph x values 30, 20, 10 give balance 2, so leftward; equal x values change nothing.
  int balance = 0;
  for (size_t k = 1; k < glyphs.size(); ++k) {
    if (glyphs[k].x < glyphs[k - 1].x) ++balance;
    if (glyphs[k].x > glyphs[k - 1].x) --balance;
  }
  return balance > 0;
}

std::string visual_to_logical(std::string_view text, std::span<const PlacedGlyph> glyphs) {
  std::u16string directions;
  std::vector<std::string_view> atoms;
  for (size_t k = 0; k < glyphs.size(); ++k) {
    const size_t from = std::min<size_t>(glyphs[k].offset, text.size());
    // Each atom runs from its glyph's offset to the next glyph's, both clamped to the text.
    const size_t to = k + 1 < glyphs.size() ? std::min<size_t>(glyphs[k + 1].offset, text.size()) : text.size();
    atoms.push_back(text.substr(from, to > from ? to - from : 0));
    if (mixes_directions(atoms.back())) return std::string(text);  // logical text on one glyph
    directions += direction_of(atoms.back());
  }
  std::string out;
  out.reserve(text.size());
  for (uint32_t k : reading_order_of(directions, rtl_paragraph(text))) out += atoms[k];
  return out;
}

}  // namespace

void order_rtl_piece(std::string& text, std::span<const PlacedGlyph> glyphs, float& start, float& width) {
  // The space is kept out of reordering and added back at the end.
  const bool spaced = !text.empty() && text.back() == ' ';
  std::string_view letters(text);
  if (spaced) letters.remove_suffix(1);
  std::string ordered;
  if (drawn_leftward(glyphs)) {
    ordered = std::string(letters);
    // The extent spans the lowest and highest of every glyph's x and end.
    float low = glyphs.front().x, high = glyphs.front().end;
    for (const PlacedGlyph& g : glyphs) low = std::min({low, g.x, g.end}), high = std::max({high, g.x, g.end});
    start = low;
    width = high - low;
  } else {
    ordered = visual_to_logical(letters, glyphs);
  }
  text = arabic_base_letters(ordered);
  if (spaced) text += ' ';
}

}  // namespace quirelle
