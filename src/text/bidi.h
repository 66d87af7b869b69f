#pragma once

// Right-to-left text (Hebrew, Arabic, Syriac, Thaana) in logical order. Pages
// hold glyphs in visual order, left to right; ICU's bidirectional algorithm,
// run in reverse, tells the order in which they are read. The units reordered
// are atoms (a glyph's text, or a word of a line): each keeps its own text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quirelle {

// Whether the text holds a character of a right-to-left script.
bool has_rtl(std::string_view utf8);

// Whether the text holds letters of both directions. Producers that attach
// logical text to a run of glyphs (ToUnicode strings spanning words) write
// such runs; a line holding one is taken as written.
bool mixes_directions(std::string_view utf8);

// Whether a line reads from its right end: it has more right-to-left than
// left-to-right letters.
bool rtl_paragraph(std::string_view utf8);

// One character that stands for an atom's direction in the algorithm: its
// first strong letter, else a digit for a number, else its first character.
char16_t direction_of(std::string_view atom);

// The indices of atoms in reading order, given one character per atom (see
// direction_of; a space stands for a gap between atoms and is not returned)
// in visual order.
std::vector<uint32_t> reading_order_of(std::u16string_view visual, bool rtl);

}  // namespace quirelle
