#pragma once

// The interpreter state and the operators shared by the page walker and the
// form walker: the text state, and the CTM it is saved with.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "document/access.h"
#include "document/content_operators.h"
#include "document/graphics_walk.h"
#include "text/font_record.h"
#include "text/page_fonts.h"

namespace quirelle {

struct TextState {
  const FontRecord* font = nullptr;  // none until Tf names a known font
  float size = 0;
  float char_spacing = 0;  // Tc, text-space units
  float word_spacing = 0;  // Tw, text-space units
  float leading = 0;       // TL, text-space units
  float rise = 0;          // Ts, text-space units
  float horizontal_scale = 1;  // Tz / 100: stretches glyphs and advances across
  Matrix tm = identity_matrix;
  Matrix tlm = identity_matrix;
};

// The text-state parameters (font, size, Tc, Tw, TL, Ts, Tz) belong to the
// graphics state: q saves them with the CTM and Q restores them, while the
// text matrices go on. A Tc set inside q ... Q must not spread every later
// line of the page.
// The text walkers' state in the graphics walk (graphics_walk.h).
struct TextGraphics {
  Matrix ctm = identity_matrix;
  TextState text;
};

// Q restores the CTM and the text-state parameters, not the text matrices.
void restore_state(TextGraphics& state, const TextGraphics& saved);

// The text-state and text-positioning operators (BT, Tf, Td, TD, Tm, TL, Tc,
// Tw, Ts, Tz, T*); false for any other operator. Too few operands leave the
// state unchanged.
bool apply_text_operator(TextState& state, ContentOperator op, std::span<const Object> operands,
                         LazyFonts& fonts);

// What a showing operator shows: the String of Tj, the items of a TJ array,
// the last operand of a quote operator (after it has moved to the next line).
// Empty when the operator shows nothing.
std::span<const Object> shown_elements(TextState& state, ContentOperator op,
                                       std::span<const Object> operands);

// The text position after a show moved it by `advance` (Tm only, not Tlm),
// stretched by the horizontal scaling.
void advance_text(TextState& state, float advance);

// The text matrix with the horizontal scaling applied to its x axis: where
// a show's glyphs and advances, measured unscaled, land.
Matrix scaled_text_matrix(const TextState& state);

}  // namespace quirelle
