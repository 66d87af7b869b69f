#pragma once
// The operators of content streams, as ids: the lexer turns each operator
// word into its id once, and every walker compares ids, never words.

#include <cstdint>
#include <string_view>

namespace quirelle {

enum class ContentOperator : uint8_t {
  unknown,  // a word that is no operator: garbage, or an extension between BX and EX
  // General graphics state.
  set_line_width,        // w
  set_line_cap,          // J
  set_line_join,         // j
  set_miter_limit,       // M
  set_dash,              // d
  set_rendering_intent,  // ri
  set_flatness,          // i
  set_graphics_state,    // gs
  // Special graphics state.
  save,     // q
  restore,  // Q
  concat,   // cm
  // Path construction.
  move_to,             // m
  line_to,             // l
  curve_to,            // c
  curve_from_current,  // v
  curve_to_end,        // y
  close_path,          // h
  rectangle,           // re
  // Path painting.
  stroke,                     // S
  close_stroke,               // s
  fill,                       // f
  fill_compatible,            // F
  fill_even_odd,              // f*
  fill_stroke,                // B
  fill_stroke_even_odd,       // B*
  close_fill_stroke,          // b
  close_fill_stroke_even_odd, // b*
  end_path,                   // n
  // Clipping.
  clip,           // W
  clip_even_odd,  // W*
  // Text objects and text state.
  begin_text,            // BT
  end_text,              // ET
  set_char_spacing,      // Tc
  set_word_spacing,      // Tw
  set_horizontal_scale,  // Tz
  set_leading,           // TL
  set_font,              // Tf
  set_render_mode,       // Tr
  set_rise,              // Ts
  // Text positioning and showing.
  move_text,              // Td
  move_text_leading,      // TD
  set_text_matrix,        // Tm
  next_line,              // T*
  show,                   // Tj
  show_adjusted,          // TJ
  next_line_show,         // '
  next_line_show_spaced,  // "
  // Type 3 glyphs.
  set_glyph_width,          // d0
  set_glyph_width_and_box,  // d1
  // Colour.
  set_stroke_colour_space,  // CS
  set_fill_colour_space,    // cs
  set_stroke_colour,        // SC
  set_stroke_colour_named,  // SCN
  set_fill_colour,          // sc
  set_fill_colour_named,    // scn
  set_stroke_grey,          // G
  set_fill_grey,            // g
  set_stroke_rgb,           // RG
  set_fill_rgb,             // rg
  set_stroke_cmyk,          // K
  set_fill_cmyk,            // k
  // Shadings, XObjects and inline images.
  shade,              // sh
  draw_xobject,       // Do
  begin_inline_image, // BI: the lexer makes the whole image one operation
  inline_image_data,  // ID
  end_inline_image,   // EI
  // Marked content and compatibility.
  marked_point,             // MP
  marked_point_properties,  // DP
  begin_marked_content,     // BMC
  begin_marked_content_properties,  // BDC
  end_marked_content,       // EMC
  begin_compatibility,      // BX
  end_compatibility,        // EX
};

// Operands an operator takes; varying_operands where the count depends on
// the colour space (SC, SCN, sc, scn) and for unknown words.
inline constexpr int varying_operands = -1;

// The operator a word names; unknown for any other word.
ContentOperator operator_named(std::string_view word);

// The operator's word ("Tj"); "?" for unknown.
std::string_view operator_word(ContentOperator op);

int operand_count(ContentOperator op);

}  // namespace quirelle
