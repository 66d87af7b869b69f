#pragma once

// Spans of vertical writing (fonts with a -V CMap), shared by the page and
// form walkers: a piece runs down the text space from the text position.

#include <vector>

#include "document/access.h"
#include "text/show_text.h"
#include "text/span.h"
#include "text/text_state.h"

namespace quirelle {

// Appends the span of a piece shown in a vertical font under `ctm`, unless
// its size is below min_span_size. The span's angle is the direction the
// glyphs advance in (about -pi/2 on an upright page).
void add_vertical_span(const TextState& text, const Matrix& ctm, TextPiece& piece, std::vector<Span>& out);

// The vertical spans among `spans`, turned a quarter turn counterclockwise
// so that columns become upright lines (the rightmost column on top) that
// read from the top of the page, for the readers of horizontal lines.
std::vector<Span> columns_as_lines(const std::vector<Span>& spans);

}  // namespace quirelle
