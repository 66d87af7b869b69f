#pragma once
// Footnotes read where they are cited: a note the page sets at its foot
// (or at the foot of a column, in the middle of a paragraph that goes on in
// the next column) moves to just after the block whose superscript number
// cites it, so that a reader meets the note with the sentence it explains.

#include <cstddef>
#include <string>

namespace quirelle {

// Moves each numbered note of the `<aside>` elements in html[from, end) to
// its own `<aside>` after the top-level block holding the first
// `<sup>N</sup>` outside the asides; a note nothing cites stays where it is.
void place_footnotes(std::string& html, size_t from);

}  // namespace quirelle
