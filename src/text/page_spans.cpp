#include "text/page_spans.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "document/content_operations.h"
#include "document/page_access.h"
#include "document/page_operations.h"
#include "document/xobjects.h"
#include "ocr/ocr_page.h"
#include "text/accents.h"
#include "text/annotation_text.h"
#include "text/bidi.h"
#include "text/form_text_spans.h"
#include "text/marked_content.h"
#include "text/page_fonts.h"
#include "text/page_turn.h"
#include "text/show_text.h"
#include "text/text_state.h"
#include "text/unicode.h"
#include "document/utf8.h"
#include "text/vertical_spans.h"

namespace quirelle {
namespace {

// Space widths, in text sizes: assumed when a font gives none, and the
// bounds within which a font's own is believed.
constexpr float typical_space_em = 0.25f;
constexpr float min_space_em = 0.15f;
constexpr float max_space_em = 0.6f;
// Two shows are one word when the second starts less than this many space
// widths after the first ends (compared with <=), and two words when at
// least this many (>=); between the two, the reader of the spans decides.
constexpr float letter_gap_spaces = 0.3f;
constexpr float word_gap_spaces = 0.6f;
// A second show that starts further back than this (text sizes) over the
// first is drawn over it, not after it.
constexpr float max_overlap_em = 0.1f;
// Sizes within this fraction of the size count as the same, and baselines
// within this many text sizes: text set along a curve (map labels) drifts
// a little from glyph to glyph, sub- and superscripts move by a quarter.
constexpr float same_size_em = 0.01f;
constexpr float same_baseline_em = 0.05f;
// An accent shown alone sits over the next show's first letter when it is
// raised by at most this much (text sizes) and starts at most this far
// before or after the letter's start.
constexpr float max_accent_rise_em = 0.6f;
constexpr float max_accent_lead_em = 0.3f;
constexpr float max_accent_reach_em = 0.6f;

void add_span(const TextState& text, const Matrix& ctm, TextPiece& piece, std::vector<Span>& out) {
  if (text.font && text.font->vertical) return add_vertical_span(text, ctm, piece, out);
  const Matrix tm = scaled_text_matrix(text);
  // The piece's origin in user space before the CTM, lifted by the rise.
  const float ox = piece.x * tm[0] + text.rise * tm[2] + tm[4];
  const float oy = piece.x * tm[1] + text.rise * tm[3] + tm[5];
  const float ux = tm[0] * ctm[0] + tm[1] * ctm[2];
  const float uy = tm[0] * ctm[1] + tm[1] * ctm[3];
  float angle = std::atan2(uy, ux);
  const bool upright = !(std::fabs(angle) > max_upright_angle);
  // Positions, sizes and widths are all in user space, through the CTM, like
  // every other geometry of the page (images, paths, link rectangles).
  // Producers that flip or scale the page with one cm (browsers, office
  // suites) would otherwise have their lines read bottom up or stacked.
  float scale, width_scale;
  if (upright) {
    angle = 0;
    scale = tm[2] * ctm[1] + tm[3] * ctm[3];
    width_scale = ux;
  } else {
    scale = std::hypot(tm[2] * ctm[0] + tm[3] * ctm[2], tm[2] * ctm[1] + tm[3] * ctm[3]);
    width_scale = std::hypot(ux, uy);
  }
  const float x = ox * ctm[0] + oy * ctm[2] + ctm[4];
  const float y = ox * ctm[1] + oy * ctm[3] + ctm[5];
  const float size = std::fabs(text.size * scale);
  // Written so that a NaN size is dropped too.
  if (piece.text.empty() || !(size >= min_span_size)) return;
  const FontRecord* font = text.font;
  out.push_back(Span{std::move(piece.text), x, y, size, std::fabs(piece.width * width_scale), angle,
                     font && font->bold, font && font->italic, font && font->mono});
}



// A space glyph's width, in text sizes: the font's own width of code 32,
// or a typical space when the font gives none (two-byte fonts).
float space_width_em(const FontRecord* font) {
  if (!font || font->two_byte) return typical_space_em;
  auto it = font->widths.find(32);
  if (it == font->widths.end() || !(it->second > 0)) return typical_space_em;
  return std::clamp(it->second / 1000, min_space_em, max_space_em);
}

// Where two shows meet on one baseline, the gap between them says whether
// they are one word: producers that place every glyph (or every kerned
// piece) with its own operator leave a word in many spans, and others
// position words without a space glyph between them. Gives true when `next`
// was joined onto `previous`.
bool join_words(Span& previous, Span& next, float space_em) {
  if (previous.text.ends_with(' ') || previous.angle != 0 || next.angle != 0 || previous.vertical || next.vertical)
    return false;
  const float size = next.size;
  if (std::fabs(previous.y - next.y) > same_baseline_em * size || std::fabs(previous.size - size) > same_size_em * size)
    return false;
  const float gap = next.x - (previous.x + previous.width);
  if (gap < -max_overlap_em * size) return false;
  if (gap >= word_gap_spaces * space_em * size) {
    // Producers of Chinese and Japanese often place characters at uneven
    // distances, and those scripts put no spaces between words.
    if (!written_without_spaces(last_code_point(previous.text)) && !written_without_spaces(first_code_point(next.text)))
      previous.text += ' ';
    return false;
  }
  if (gap > letter_gap_spaces * space_em * size || previous.bold != next.bold || previous.italic != next.italic ||
      previous.mono != next.mono || has_rtl(previous.text) || has_rtl(next.text) ||
      previous.mcid != next.mcid || previous.mcid_form != next.mcid_form)
    return false;
  previous.width = next.x + next.width - previous.x;
  previous.text += next.text;
  return true;
}

// An accent shown on its own, raised over the letter the next show starts
// with (TeX does so for capitals), becomes part of that letter. Gives true
// when `next` took the accent in.
bool take_accent(const Span& accent, Span& next) {
  const char32_t mark = combining_accent(accent.text);
  if (!mark || accent.angle != 0 || next.angle != 0 || accent.vertical || next.vertical) return false;
  const float size = next.size;
  const float rise = accent.y - next.y;
  if (std::fabs(accent.size - size) > same_size_em * size || rise < 0 || rise > max_accent_rise_em * size)
    return false;
  if (accent.x < next.x - max_accent_lead_em * size || accent.x > next.x + max_accent_reach_em * size) return false;
  size_t first_end = 0;
  next_code_point(next.text, first_end);
  auto letter = accented_letter(std::string_view(next.text).substr(0, first_end), mark);
  if (!letter) return false;
  next.text = *letter + next.text.substr(first_end);
  return true;
}

// A show that ends with an accent and a show whose first letter is drawn
// back under it (the letter in a TJ array or Tj of its own): the two join,
// the accent over the letter. Gives true when `next` was joined.
bool join_under_trailing_accent(Span& previous, const Span& next) {
  size_t last = previous.text.size();
  while (last > 0 && (uint8_t(previous.text[last - 1]) & 0xC0) == 0x80) --last;
  if (last <= 1) return false;  // a lone accent is take_accent's
  --last;
  const char32_t mark = combining_accent(std::string_view(previous.text).substr(last));
  if (!mark || previous.angle != 0 || next.angle != 0 || previous.vertical || next.vertical) return false;
  const float size = next.size;
  if (std::fabs(previous.y - next.y) > same_baseline_em * size || std::fabs(previous.size - size) > same_size_em * size)
    return false;
  const float end = previous.x + previous.width;
  if (next.x > end - max_overlap_em * size || next.x < end - max_accent_reach_em * size) return false;
  size_t first_end = 0;
  next_code_point(next.text, first_end);
  auto letter = accented_letter(std::string_view(next.text).substr(0, first_end), mark);
  if (!letter) return false;
  previous.text.replace(last, std::string::npos, *letter);
  previous.text.append(next.text, first_end);
  previous.width = std::max(end, next.x + next.width) - previous.x;
  return true;
}

// An accent shown on its own over the last letter of the previous span
// (some producers draw the letter first and the accent after it, moved back
// over it) becomes part of that letter. Gives true when `previous` took the
// accent in.
bool take_accent_after(Span& previous, const Span& accent) {
  const char32_t mark = combining_accent(accent.text);
  if (!mark || previous.angle != 0 || accent.angle != 0 || previous.vertical || accent.vertical) return false;
  const float size = previous.size;
  if (std::fabs(accent.size - size) > same_size_em * size || std::fabs(accent.y - previous.y) > max_accent_rise_em * size)
    return false;
  const float centre = accent.x + accent.width / 2;
  const float end = previous.x + previous.width;
  if (centre > end || centre < end - max_accent_reach_em * size || previous.text.ends_with(' ')) return false;
  size_t last = previous.text.size();
  while (last > 0 && (uint8_t(previous.text[last - 1]) & 0xC0) == 0x80) --last;
  if (last == 0) return false;
  --last;
  auto letter = accented_letter(std::string_view(previous.text).substr(last), mark);
  if (!letter) return false;
  previous.text.replace(last, std::string::npos, *letter);
  return true;
}

// What the word joining needs to know of each span of the page walk.
struct ShowStart {
  bool first_of_show = false;  // the span starts a text-showing operation
  float space_em = 0;          // its font's space width
};

std::vector<Span> operation_spans(const Document& doc, const Operations& ops, LazyFonts& fonts,
                                  MarkedContentStack& marks, std::vector<ShowStart>& starts) {
  std::vector<Span> spans;
  ShownText shown;  // one buffer for every show on the page
  // Forms are the form walker's (form_text_spans.h): Do is passed over.
  walk_graphics(ops, TextGraphics{}, 0, [&](TextGraphics& state, ContentOperator kind, std::span<const Object> operands) {
    if (apply_marked_content(doc, marks, kind, operands) || kind == ContentOperator::draw_xobject) return;
    TextState& text = state.text;
    if (apply_text_operator(text, kind, operands, fonts)) return;
    const auto elements = shown_elements(text, kind, operands);
    if (elements.empty()) return;
    show_text(text.font, elements, text.size, text.char_spacing, text.word_spacing, shown);
    // A show of a space alone ends the word before it, however narrow Tz
    // made the space.
    if (shown.only_separators && !spans.empty() && !spans.back().text.ends_with(' ')) spans.back().text += ' ';
    const size_t first_new = spans.size();
    for (TextPiece& piece : shown.pieces) add_span(text, state.ctm, piece, spans);
    mark_spans(spans, first_new, marks.current());
    starts.resize(spans.size());
    if (first_new < spans.size()) starts[first_new] = ShowStart{true, space_width_em(text.font)};
    advance_text(text, shown.advance);
  });
  return spans;
}

struct SpanKey {
  float x;
  float y;
  std::string_view text;
  friend bool operator==(const SpanKey&, const SpanKey&) = default;
};

struct SpanKeyHash {
  size_t operator()(const SpanKey& key) const {
    size_t h = std::hash<std::string_view>{}(key.text);
    h ^= std::hash<float>{}(key.x) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h ^= std::hash<float>{}(key.y) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
  }
};

}  // namespace

namespace {

// For each span, whether it is the first with its text within a point of
// its position across and up the page. Fake bold draws a glyph again a
// quarter or half point aside, so positions that round to different points
// are compared too: the keys are rounded positions, and each lookup tries
// the neighbouring points.
std::vector<char> first_occurrences(const std::vector<Span>& spans) {
  std::vector<char> keep(spans.size());
  std::unordered_map<SpanKey, size_t, SpanKeyHash> seen;  // to the first span there
  seen.reserve(spans.size());
  for (size_t i = 0; i < spans.size(); ++i) {
    const Span& span = spans[i];
    // std::round rounds halves away from zero; adding 0 turns -0 into +0.
    const float x = std::round(span.x) + 0.0f, y = std::round(span.y) + 0.0f;
    bool repeated = false;
    for (float dx = -1; dx <= 1 && !repeated; ++dx)
      for (float dy = -1; dy <= 1 && !repeated; ++dy) {
        auto it = seen.find(SpanKey{x + dx + 0.0f, y + dy + 0.0f, span.text});
        repeated = it != seen.end() && std::fabs(spans[it->second].x - span.x) < 1 &&
                   std::fabs(spans[it->second].y - span.y) < 1;
      }
    keep[i] = !repeated;
    seen.try_emplace(SpanKey{x, y, span.text}, i);
  }
  return keep;
}

template <typename T>
void keep_marked(std::vector<T>& items, const std::vector<char>& keep) {
  size_t kept = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    if (!keep[i]) continue;
    if (kept != i) items[kept] = std::move(items[i]);
    ++kept;
  }
  items.resize(kept);
}

// Joins each show's first span onto the span before it where they continue
// one word. Runs after duplicate removal, so that text drawn twice for fake
// bold is not joined onto its own copy.
void join_shows(std::vector<Span>& spans, const std::vector<ShowStart>& starts) {
  size_t out = 0;
  for (size_t i = 0; i < spans.size(); ++i) {
    if (out > 0 && starts[i].first_of_show && take_accent_after(spans[out - 1], spans[i])) continue;
    if (out > 0 && starts[i].first_of_show && join_under_trailing_accent(spans[out - 1], spans[i])) continue;
    if (out > 0 && starts[i].first_of_show && take_accent(spans[out - 1], spans[i])) {
      spans[out - 1] = std::move(spans[i]);
      continue;
    }
    if (out > 0 && starts[i].first_of_show && join_words(spans[out - 1], spans[i], starts[i].space_em)) continue;
    if (out != i) spans[out] = std::move(spans[i]);
    ++out;
  }
  spans.resize(out);
}

}  // namespace

void remove_duplicate_spans(std::vector<Span>& spans) {
  // Marked first and compacted after: the keys point into the span texts,
  // which must not move while the set is in use.
  keep_marked(spans, first_occurrences(spans));
}

namespace {

std::vector<Span> walk_page(const Document& doc, ObjectId page, const PageContext& context, bool with_forms) {
  auto lexed = page_operations(doc, page, context.streams);
  if (!lexed.ok()) return {};
  const Operations& ops = (*lexed.value)->ops;
  if (context.work) {
    context.work->bytes += (*lexed.value)->content_bytes;
    context.work->operations += ops.ops.size();
  }
  FontCache own_fonts;  // a call about one page still reads a shared font or map once
  LazyFonts fonts = page_fonts(doc, page, context.fonts ? context.fonts : &own_fonts);
  std::vector<ShowStart> starts;
  const PageResources resources = page_resource_dicts(doc, page);
  MarkedContentStack marks;
  marks.properties = resources.own ? dict_entry(doc, *resources.own, "Properties") : nullptr;
  std::vector<Span> spans = operation_spans(doc, ops, fonts, marks, starts);
  if (with_forms) {
    const XObjectMap xobjects = resources.own ? xobject_map(doc, *resources.own) : XObjectMap{};
    if (!xobjects.empty()) {
      Matrix ctm = identity_matrix;
      form_text_spans(doc, ops, fonts, xobjects, ctm, 0, spans, context.work, marks.properties);
    }
    annotation_text_spans(doc, page, fonts, spans, context.work);
  }
  starts.resize(spans.size());  // form text is never joined
  const std::vector<char> keep = first_occurrences(spans);
  keep_marked(spans, keep);
  keep_marked(starts, keep);
  join_shows(spans, starts);
  return spans;
}

}  // namespace

std::vector<Span> page_spans(const Document& doc, ObjectId page, const PageContext& context) {
  return walk_page(doc, page, context, false);
}

std::vector<Span> page_text_spans(const Document& doc, ObjectId page, const PageContext& context,
                                  std::vector<VectorPath>* scan_rules) {
  std::vector<Span> spans = walk_page(doc, page, context, true);
  drop_spans_off_page(spans, media_box(doc, page));
  add_ocr_spans(doc, page, spans, context, scan_rules);
  return spans;
}

}  // namespace quirelle
