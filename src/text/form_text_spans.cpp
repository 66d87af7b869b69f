#include "text/form_text_spans.h"

#include <cmath>
#include <unordered_map>

#include "text/marked_content.h"
#include "text/show_text.h"
#include "text/text_state.h"
#include "text/vertical_spans.h"

namespace quirelle {
namespace {

struct FormWalk {
  const Document& doc;
  std::vector<Span>& out;
  FormVisits forms;
  std::unordered_map<uint64_t, LazyFonts> fonts;  // of each form entered, by object key
  ShownText shown;  // one buffer for every show of the walk
  FontCache* cache = nullptr;  // the page's: a font forms share is loaded once
};

LazyFonts& form_fonts(FormWalk& walk, ObjectId id, const DecodedForm& form) {
  auto [it, inserted] = walk.fonts.try_emplace(object_key(id));
  if (inserted && form.resources) it->second = resource_fonts(walk.doc, *form.resources, walk.cache);
  return it->second;
}

void add_span(const TextState& text, const Matrix& ctm, TextPiece& piece, std::vector<Span>& out) {
  if (text.font && text.font->vertical) return add_vertical_span(text, ctm, piece, out);
  const Matrix tm = scaled_text_matrix(text);
  // No rise here: the form walker leaves Ts alone.
  const float ox = piece.x * tm[0] + tm[4];
  const float oy = piece.x * tm[1] + tm[5];
  const float ux = tm[0] * ctm[0] + tm[1] * ctm[2];
  const float uy = tm[0] * ctm[1] + tm[1] * ctm[3];
  float angle = std::atan2(uy, ux);
  const float vx = tm[2] * ctm[0] + tm[3] * ctm[2];
  const float vy = tm[2] * ctm[1] + tm[3] * ctm[3];
  float scale;
  if (std::fabs(angle) > max_upright_angle) {
    scale = std::hypot(vx, vy);
  } else {
    angle = 0;
    scale = vy;
  }
  const float size = std::fabs(text.size * scale);
  if (piece.text.empty() || !(size >= min_span_size)) return;  // NaN sizes are dropped too
  const FontRecord* font = text.font;
  out.push_back(Span{std::move(piece.text), ox * ctm[0] + oy * ctm[2] + ctm[4],
                     ox * ctm[1] + oy * ctm[3] + ctm[5], size, std::fabs(piece.width * ux), angle,
                     font && font->bold, font && font->italic, font && font->mono});
}

void walk_operations(FormWalk& walk, const Operations& ops, LazyFonts& fonts, const XObjectMap& xobjects,
                     Matrix& ctm, int depth, MarkedContentStack& marks);

void draw_form(FormWalk& walk, std::span<const Object> operands, const XObjectMap& xobjects,
               const Matrix& ctm, int depth, const MarkedContent& marked) {
  const auto drawn = drawn_xobject(walk.doc, operands, xobjects);
  if (!drawn || as_name(drawn->stream->dict.find("Subtype")) != "Form") return;
  // A form without resources has no fonts, so no text of its own or below.
  if (!dict_entry(walk.doc, drawn->stream->dict, "Resources")) return;
  walk_form(walk.doc, walk.forms, *drawn, ctm, depth, [&](const DecodedForm& form, const Matrix& form_ctm) {
    // The form's text is in the sequence its Do is in, unless the form marks
    // its own content (which the structure tree then names by the form).
    MarkedContentStack marks;
    marks.base = marked;
    marks.properties = form.resources ? dict_entry(walk.doc, *form.resources, "Properties") : nullptr;
    marks.form = drawn->id.number;
    Matrix inner_ctm = form_ctm;
    walk_operations(walk, form.ops, form_fonts(walk, drawn->id, form), form.xobjects, inner_ctm, depth + 1, marks);
  });
}

void walk_operations(FormWalk& walk, const Operations& ops, LazyFonts& fonts, const XObjectMap& xobjects,
                     Matrix& ctm, int depth, MarkedContentStack& marks) {
  // Every form starts with a fresh text state.
  const TextGraphics start{ctm, {}};
  const TextGraphics end = walk_graphics(ops, start, depth, [&](TextGraphics& state, ContentOperator kind,
                                                               std::span<const Object> operands) {
    if (apply_marked_content(walk.doc, marks, kind, operands) || kind == ContentOperator::set_rise) return;
    if (kind == ContentOperator::draw_xobject) {
      draw_form(walk, operands, xobjects, state.ctm, depth, marks.current());
      return;
    }
    // The page's own text (depth 0) belongs to the page walker; its text
    // state cannot reach into a form, so it need not be followed at all.
    if (depth == 0) return;
    TextState& text = state.text;
    if (apply_text_operator(text, kind, operands, fonts)) return;
    const auto elements = shown_elements(text, kind, operands);
    if (elements.empty()) return;
    show_text(text.font, elements, text.size, text.char_spacing, text.word_spacing, walk.shown);
    const size_t first_new = walk.out.size();
    for (TextPiece& piece : walk.shown.pieces) add_span(text, state.ctm, piece, walk.out);
    mark_spans(walk.out, first_new, marks.current());
    advance_text(text, walk.shown.advance);
  });
  ctm = end.ctm;
}

}  // namespace

void form_text_spans(const Document& doc, const Operations& ops, LazyFonts& fonts, const XObjectMap& xobjects,
                     Matrix& ctm, int depth, std::vector<Span>& out, PageWork* work,
                     const Dictionary* properties) {
  FormWalk walk{doc, out, {}, {}, {}, fonts.cache};
  MarkedContentStack marks;
  marks.properties = properties;
  walk_operations(walk, ops, fonts, xobjects, ctm, depth, marks);
  if (!work) return;
  work->bytes += max_form_bytes - walk.forms.bytes_left;
  work->operations += max_form_operations - walk.forms.operations_left;
}

}  // namespace quirelle
