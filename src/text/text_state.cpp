/*
 * Interprets the text operators of a content stream against a TextState. apply_text_operator sets
 * the font, size, spacings, leading, rise and horizontal scale, and moves the two text matrices.
 * shown_elements picks out what a showing operator shows, and the quote operators first move to
 * the next line. advance_text then moves Tm alone after each show; BT, Tm and the Td family set Tm
 * and Tlm together. restore_state serves Q by taking the saved graphics state while the text
 * matrices carry on, and scaled_text_matrix stretches Tm's x axis for placing glyphs.
 */
#include "text/text_state.h"

#include <cmath>

namespace quirelle {
namespace {

// translate(tx, ty) x m
Matrix translated(const Matrix& m, float tx, float ty) {
  // The offset is taken in m's own axes. With m scaled by 2 (m[0] = m[3] = 2, no offset) and (tx,
  // ty) = (5, -12), the new offset is (10, -24).
  return {m[0], m[1], m[2], m[3], tx * m[0] + ty * m[2] + m[4], tx * m[1] + ty * m[3] + m[5]};
}

Matrix matrix_from(std::span<const Object> operands) {
  Matrix m;
  // Reads operands[0..5] without a size check, so the caller must pass at least six operands (the
  // Tm case checks count >= 6).
  for (size_t i = 0; i < 6; ++i) m[i] = number_of(&operands[i]);
  return m;
}

void move_line(TextState& state, float tx, float ty) {
  state.tlm = translated(state.tlm, tx, ty);
  // Tm is reset to the new line start so that the next show begins there, not where the last show
  // ended.
  state.tm = state.tlm;
}

}  // namespace

void restore_state(TextGraphics& state, const TextGraphics& saved) {
  // The current matrices are copied out before the assignment overwrites them with the saved ones,
  // and are then put back.
  const Matrix tm = state.text.tm, tlm = state.text.tlm;
  state = saved;
  state.text.tm = tm;
  state.text.tlm = tlm;
}

bool apply_text_operator(TextState& state, ContentOperator op, std::span<const Object> operands,
                         LazyFonts& fonts) {
  using enum ContentOperator;
  const size_t count = operands.size();
  switch (op) {
    case begin_text:
      // Both matrices start from identity on every BT.
      state.tm = state.tlm = identity_matrix;
      return true;
    case set_font:
      // Either operand is applied on its own, so a damaged Tf still sets what
      // it can.
      if (count >= 1) {
        if (auto name = as_name(&operands[0])) state.font = select_font(fonts, *name);
      }
      if (count >= 2) state.size = number_of(&operands[1]);
      return true;
    case move_text:
      if (count >= 2) move_line(state, number_of(&operands[0]), number_of(&operands[1]));
      return true;
    case move_text_leading:
      if (count >= 2) {
        // TD also sets the leading to minus ty. So "0 -14 TD" sets the leading to 14, and a later
        // T* moves down 14 as well.
        state.leading = -number_of(&operands[1]);
        move_line(state, number_of(&operands[0]), number_of(&operands[1]));
      }
      return true;
    case set_text_matrix:
      if (count >= 6) state.tm = state.tlm = matrix_from(operands);
      return true;
    case set_leading:
      if (count >= 1) state.leading = number_of(&operands[0]);
      return true;
    case set_char_spacing:
      if (count >= 1) state.char_spacing = number_of(&operands[0]);
      return true;
    case set_word_spacing:
      if (count >= 1) state.word_spacing = number_of(&operands[0]);
      return true;
    case set_rise:
      if (count >= 1) state.rise = number_of(&operands[0]);
      return true;
    case set_horizontal_scale:
      // OCR text layers stretch each word to its box with Tz; a scaling left
      // out would run the words of a line into one another.
      if (count >= 1 && std::isfinite(number_of(&operands[0]))) state.horizontal_scale = number_of(&operands[0]) / 100;
      return true;
    case next_line:
      // With a leading of 14 this moves the line start down 14 text-space units.
      move_line(state, 0, -state.leading);
      return true;
    // False tells the caller that the operator is not a text-state operator and is left to it.
    default: return false;
  }
}

std::span<const Object> shown_elements(TextState& state, ContentOperator op,
                                       std::span<const Object> operands) {
  switch (op) {
    case ContentOperator::show:
      // A Tj whose operand is not a String shows nothing.
      if (!operands.empty() && operands[0].is(ObjectKind::String)) return operands.first(1);
      return {};
    case ContentOperator::show_adjusted:
      if (const Array* array = operands.empty() ? nullptr : as_array(&operands[0])) return array->items;
      return {};
    case ContentOperator::next_line_show:
    case ContentOperator::next_line_show_spaced:
      // The spacing operands of the double-quote operator are not applied.
      move_line(state, 0, -state.leading);
      // The line has already moved even when no String follows. For ' the String is the only
      // operand; for " it is the third.
      if (!operands.empty() && operands.back().is(ObjectKind::String)) return operands.last(1);
      return {};
    default: return {};
  }
}

void advance_text(TextState& state, float advance) {
  // Vertical fonts advance down the page: the standard's ty is negative.
  if (state.font && state.font->vertical) state.tm = translated(state.tm, 0, -advance);
  else state.tm = translated(state.tm, advance * state.horizontal_scale, 0);
}

Matrix scaled_text_matrix(const TextState& state) {
  Matrix tm = state.tm;
  // Only the x axis is scaled; the y axis and the translation stay as they are.
  tm[0] *= state.horizontal_scale;
  tm[1] *= state.horizontal_scale;
  return tm;
}

}  // namespace quirelle
