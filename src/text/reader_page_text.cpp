#include "text/reader_page_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document/access.h"
#include "document/saved_states.h"
#include "document/content_operations.h"
#include "document/content_operators.h"
#include "document/page_access.h"
#include "document/page_operations.h"
#include "document/stream_filters.h"
#include "text/reader_fonts.h"

namespace quirelle {
namespace {

// Layout thresholds, in multiples of the font size (ems).
constexpr float new_line_offset_em = 0.5f;  // baseline offset across the line that starts a new line
constexpr float space_gap_em = 0.15f;       // gap along the line that becomes a space (a space is ~0.25)
constexpr float backward_jump_em = 1.0f;    // a jump back along the line this far also separates
// TJ adjustments are in thousandths of an em; a kerning pair is far smaller,
// while justified text (InDesign) writes its spaces as -210 to -216.
constexpr float tj_space_thousandths = -200.0f;
// The same text shown again within this distance of where it was just shown
// is simulated bold (drawn several times, slightly offset), read once.
constexpr float overprint_distance_em = 0.1f;
// Text that turns by more than about 25 degrees is on another line.
constexpr float same_direction_cosine = 0.9f;
// Font sizes below this (points) are degenerate; they must not make every
// show a new line.
constexpr float min_font_size_pt = 1.0f;
// Vertical writing advances one em down (W2 is not read: a fallback).
constexpr float vertical_advance_em = 1.0f;

// Bounds that keep crafted content from costing more than linear work.
constexpr int max_form_depth = 8;             // Form XObjects inside Form XObjects
// Work per page: one unit per operation and per shown byte, and
// form_call_work per Form XObject drawn (its state and resources are copied).
// Real pages stay far below; a crafted tree of forms stops here.
constexpr uint64_t max_work = uint64_t(1) << 24;
constexpr uint64_t form_call_work = 16;

struct TextState {
  const ReaderFont* font = nullptr;
  float font_size = 0;
  float char_spacing = 0;
  float word_spacing = 0;
  float horizontal_scale = 1;
  float leading = 0;
};

struct GraphicsState {
  Matrix ctm = identity_matrix;
  TextState text;
};

// Resources dictionaries to search, nearest first: a form's own, then
// those of whatever drew it, then the page's and its ancestors'.
using Scope = std::vector<const Dictionary*>;

// How a shown piece of text joins the text before it.
enum class Join { by_position, space, none };

struct PageReader {
  explicit PageReader(const Document& d) : doc(d) {}
  const Document& doc;
  ReaderFont fallback_font = standard_reader_font();
  std::unordered_map<const Dictionary*, ReaderFont> fonts;
  std::unordered_map<const Stream*, Operations> forms;
  std::string out;
  ShownCodes shown;  // one buffer for every string shown
  uint64_t work = 0;
  // The last piece that gave text: where it started and ended in page
  // space, its writing direction (a unit vector), font size and text.
  bool has_last = false;
  float last_start_x = 0, last_start_y = 0;
  float last_x = 0, last_y = 0, last_dx = 1, last_dy = 0, last_size = 0;
  std::string last_text;
};

const Object* resource(const PageReader& reader, const Scope& scope, std::string_view category,
                       std::string_view name) {
  for (const Dictionary* resources : scope) {
    const Dictionary* group = dict_entry(reader.doc, *resources, category);
    if (!group) continue;
    if (const Object* found = resolved_entry(reader.doc, *group, name)) return found;
  }
  return nullptr;
}

const ReaderFont* font_named(PageReader& reader, const Scope& scope, std::string_view name) {
  const Dictionary* dict = as_dict(resource(reader, scope, "Font", name));
  if (!dict) return nullptr;
  auto it = reader.fonts.find(dict);
  if (it == reader.fonts.end()) it = reader.fonts.emplace(dict, load_reader_font(reader.doc, *dict)).first;
  return &it->second;
}

void append_space(std::string& out) {
  if (!out.empty() && out.back() != ' ' && out.back() != '\n') out += ' ';
}

void append_new_line(std::string& out) {
  while (!out.empty() && out.back() == ' ') out.pop_back();
  if (!out.empty() && out.back() != '\n') out += '\n';
}

// Moves the text matrix along the writing direction by `distance` (text
// space units, before horizontal scaling).
void move_text(Matrix& tm, bool vertical, float distance, float horizontal_scale) {
  if (vertical) {
    tm[4] -= distance * tm[2];
    tm[5] -= distance * tm[3];
  } else {
    tm[4] += distance * horizontal_scale * tm[0];
    tm[5] += distance * horizontal_scale * tm[1];
  }
}

// Decodes and appends one string of a show operator, moving the text matrix
// past it. Returns whether it gave any text.
bool show_piece(PageReader& reader, const TextState& state, const Matrix& ctm, Matrix& tm,
                std::string_view bytes, Join join) {
  reader.work += bytes.size();
  const ReaderFont& font = state.font ? *state.font : reader.fallback_font;
  const Matrix start = concat_matrix(tm, ctm);
  const auto advance = [&](float width_em, bool word_space) {
    const float extent = font.vertical ? vertical_advance_em : width_em;
    move_text(tm, font.vertical,
              extent * state.font_size + state.char_spacing + (word_space ? state.word_spacing : 0),
              state.horizontal_scale);
  };

  ShownCodes& shown = reader.shown;
  decode_shown(font, bytes, shown);
  for (const CodeAdvance& code : shown.advances) advance(code.width_em, code.word_space);
  std::string& text = shown.text;
  if (text.empty()) return false;

  const Matrix end = concat_matrix(tm, ctm);
  // The writing direction in page space: text space x, or down for
  // vertical writing.
  float dx = font.vertical ? -start[2] : start[0], dy = font.vertical ? -start[3] : start[1];
  const float length = std::hypot(dx, dy);
  if (length > 0 && std::isfinite(length)) {
    dx /= length;
    dy /= length;
  } else {
    dx = 1;
    dy = 0;
  }
  const float size = std::max(std::fabs(state.font_size) * std::hypot(start[font.vertical ? 0 : 2], start[font.vertical ? 1 : 3]),
                              min_font_size_pt);

  if (reader.has_last && text == reader.last_text &&
      std::hypot(start[4] - reader.last_start_x, start[5] - reader.last_start_y) <
          overprint_distance_em * std::max(size, reader.last_size))
    return true;

  std::string& out = reader.out;
  if (reader.has_last && join == Join::space) {
    append_space(out);
  } else if (reader.has_last && join == Join::by_position) {
    const float em = std::max(size, reader.last_size);
    const float ox = start[4] - reader.last_x, oy = start[5] - reader.last_y;
    const float across = reader.last_dx * oy - reader.last_dy * ox;
    const float along = reader.last_dx * ox + reader.last_dy * oy;
    const bool turned = dx * reader.last_dx + dy * reader.last_dy < same_direction_cosine;
    if (turned || std::fabs(across) > new_line_offset_em * em)
      append_new_line(out);
    else if (along > space_gap_em * em || along < -backward_jump_em * em)
      append_space(out);
  }
  // One space at most between words, none at the start of a line.
  std::string_view piece = text;
  if (out.empty() || out.back() == ' ' || out.back() == '\n')
    piece.remove_prefix(std::min(piece.find_first_not_of(' '), piece.size()));
  out += piece;

  reader.has_last = true;
  reader.last_start_x = start[4];
  reader.last_start_y = start[5];
  reader.last_text = std::move(text);
  reader.last_x = end[4];
  reader.last_y = end[5];
  reader.last_dx = dx;
  reader.last_dy = dy;
  reader.last_size = size;
  return true;
}

// The i-th of the last n operands (operators read their operands from the
// end, so stray extra operands in front do no harm), or null.
const Object* operand(std::span<const Object> operands, size_t i, size_t n) {
  return operands.size() >= n ? &operands[operands.size() - n + i] : nullptr;
}

void move_line(Matrix& tm, Matrix& tlm, float tx, float ty) {
  tlm[4] += tx * tlm[0] + ty * tlm[2];
  tlm[5] += tx * tlm[1] + ty * tlm[3];
  tm = tlm;
}

const Operations& form_operations(PageReader& reader, const Stream& form) {
  auto it = reader.forms.find(&form);
  if (it != reader.forms.end()) return it->second;
  Operations ops;
  auto bytes = decoded_stream(reader.doc, form);
  if (bytes.ok()) ops = decode_operations(*bytes.value);
  return reader.forms.emplace(&form, std::move(ops)).first->second;
}

void run_operations(PageReader& reader, const Operations& ops, const Scope& scope, GraphicsState gs,
                    int form_depth);

// Walks the Form XObject that a Do names, with the form's own resources
// searched first.
void draw_form(PageReader& reader, const Object* name_operand, const Scope& scope, const GraphicsState& gs,
               int form_depth) {
  if (form_depth >= max_form_depth) return;
  reader.work += form_call_work;
  auto xobject_name = as_name(name_operand);
  if (!xobject_name) return;
  const Stream* form = as_stream(resource(reader, scope, "XObject", *xobject_name));
  if (!form || as_name(resolved_entry(reader.doc, form->dict, "Subtype")) != "Form") return;
  Scope inner = scope;
  if (const Dictionary* own = dict_entry(reader.doc, form->dict, "Resources")) inner.insert(inner.begin(), own);
  GraphicsState inner_state = gs;
  if (const Array* matrix = array_entry(reader.doc, form->dict, "Matrix"))
    inner_state.ctm = concat_matrix(matrix_of(matrix), gs.ctm);
  run_operations(reader, form_operations(reader, *form), inner, inner_state, form_depth + 1);
}

void run_operations(PageReader& reader, const Operations& ops, const Scope& scope, GraphicsState gs,
                    int form_depth) {
  SavedStates<GraphicsState> saved;
  Matrix tm = identity_matrix, tlm = identity_matrix;

  for (const Operation& op : ops.ops) {
    if (++reader.work > max_work) return;
    const auto operands = ops.operands_of(op);
    const size_t n = size_t(std::max(operand_count(op.op), 0));
    auto number = [&](size_t i) { return number_of(operand(operands, i, n)); };
    auto show = [&](const Object* string_operand) {
      if (auto bytes = as_string(string_operand))
        show_piece(reader, gs.text, gs.ctm, tm, *bytes, Join::by_position);
    };

    switch (op.op) {
      case ContentOperator::show: show(operand(operands, 0, n)); break;
      case ContentOperator::show_adjusted: {
        const Array* items = as_array(operand(operands, 0, n));
        if (!items) break;
        Join join = Join::by_position;
        for (const Object& item : items->items) {
          if (auto bytes = as_string(&item)) {
            if (show_piece(reader, gs.text, gs.ctm, tm, *bytes, join)) join = Join::none;
          } else if (is_number(&item)) {
            const float adjustment = number_of(&item);
            const bool vertical = gs.text.font && gs.text.font->vertical;
            move_text(tm, vertical, -adjustment / glyph_units_per_em * gs.text.font_size, gs.text.horizontal_scale);
            if (adjustment < tj_space_thousandths && join == Join::none) join = Join::space;
          }
        }
        break;
      }
      case ContentOperator::next_line_show:
        move_line(tm, tlm, 0, -gs.text.leading);
        show(operand(operands, 0, n));
        break;
      case ContentOperator::next_line_show_spaced:
        gs.text.word_spacing = number(0);
        gs.text.char_spacing = number(1);
        move_line(tm, tlm, 0, -gs.text.leading);
        show(operand(operands, 2, n));
        break;
      case ContentOperator::move_text: move_line(tm, tlm, number(0), number(1)); break;
      case ContentOperator::move_text_leading:
        gs.text.leading = -number(1);
        move_line(tm, tlm, number(0), number(1));
        break;
      case ContentOperator::next_line: move_line(tm, tlm, 0, -gs.text.leading); break;
      case ContentOperator::set_text_matrix:
        if (operands.size() >= n) {
          for (size_t i = 0; i < tm.size(); ++i) tm[i] = number(i);
          tlm = tm;
        }
        break;
      case ContentOperator::begin_text: tm = tlm = identity_matrix; break;
      case ContentOperator::set_font:
        if (auto font = as_name(operand(operands, 0, n))) gs.text.font = font_named(reader, scope, *font);
        gs.text.font_size = number(1);
        break;
      case ContentOperator::set_char_spacing: gs.text.char_spacing = number(0); break;
      case ContentOperator::set_word_spacing: gs.text.word_spacing = number(0); break;
      case ContentOperator::set_horizontal_scale: gs.text.horizontal_scale = number(0) / 100.0f; break;
      case ContentOperator::set_leading: gs.text.leading = number(0); break;
      case ContentOperator::concat:
        if (operands.size() >= n) {
          Matrix m;
          for (size_t i = 0; i < m.size(); ++i) m[i] = number(i);
          gs.ctm = concat_matrix(m, gs.ctm);
        }
        break;
      case ContentOperator::save: saved.push(gs); break;
      case ContentOperator::restore: saved.pop(gs); break;
      case ContentOperator::draw_xobject: draw_form(reader, operand(operands, 0, n), scope, gs, form_depth); break;
      default: break;
    }
  }
}

}  // namespace

Outcome<std::string> reader_page_text(const Document& doc, uint32_t page_number, const PageContext& context) {
  const ObjectId* page = page_id(doc, page_number);
  if (!page) return Outcome<std::string>::failure("no page " + std::to_string(page_number));
  auto lexed = page_operations(doc, *page, context.streams);
  if (!lexed.ok()) return Outcome<std::string>::failure(lexed.error);

  Scope scope;
  const PageResources resources = page_resource_dicts(doc, *page);
  if (resources.own) scope.push_back(resources.own);
  for (ObjectId ancestor : resources.ancestors_with_resources)
    if (const Dictionary* node = dict_by_id(doc, ancestor))
      if (const Dictionary* inherited = dict_entry(doc, *node, "Resources")) scope.push_back(inherited);

  PageReader reader(doc);
  run_operations(reader, (*lexed.value)->ops, scope, GraphicsState{}, 0);
  if (context.work) {
    context.work->bytes += (*lexed.value)->content_bytes;
    context.work->operations += reader.work;
  }

  std::string& out = reader.out;
  while (!out.empty() && (out.back() == ' ' || out.back() == '\n' || out.back() == '\t' || out.back() == '\r'))
    out.pop_back();
  return Outcome<std::string>::success(std::move(out));
}

}  // namespace quirelle
