#include "html/page/captions.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "html/page/blocks.h"
#include "html/page/headings.h"
#include "html/page/inline_html.h"
#include "html/page/text_features.h"
#include "text/unicode.h"
#include "document/utf8.h"

namespace quirelle {
namespace {

// A label right after one of these words continues the sentence of the line
// above ("... as shown in / Figure 2 ...").
constexpr std::array<std::string_view, 21> reference_words = {
    "see",    "and",     "via",      "per",       "fig",       "from",       "using",
    "table",  "shown",   "given",    "tables",    "figure",    "listed",     "figures",
    "reported", "presented", "summarized", "in",  "of",        "to",         "cf"};

// Labels a mention may start with, tried in this order.
constexpr std::array<std::string_view, 5> mention_labels = {"figure", "fig.", "fig", "table", "tab."};

// After the number, these start a sentence about the figure, not its caption.
constexpr std::array<std::string_view, 32> verb_beginnings = {
    "show",    "summari",  "present", "plot",    "compar",  "illustrat", "depict",     "report",
    "list",    "give",     "provide", "denote",  "display", "demonstrat", "describe",  "confirm",
    "indicat", "suggest",  "impl",    "exhibit", "contain", "yield",     "mark",       "reveal",
    "we ",     "it ",      "is ",     "are ",    "can ",    "highlight", "visuali",    "plots"};

bool is_ascii_digit_byte(char c) { return is_ascii_digit(static_cast<unsigned char>(c)); }

bool lies_in_table(const TextLine& line, std::span<const TableRecord> tables, float body_size) {
  return in_any_table_band(tables, line.y, line.x0, line.x_end, body_size);
}

// Whether the line's baseline lies inside a table's own box, not only in
// the band of a body size around it where its caption may sit.
bool lies_within_table(const TextLine& line, std::span<const TableRecord> tables) {
  return std::any_of(tables.begin(), tables.end(), [&](const TableRecord& t) {
    return t.y_bottom <= line.y && line.y <= t.y_top && line.x_end > t.x_min && line.x0 < t.x_max;
  });
}

// The text ends a sentence or introduces what follows: . ! ? : or a full
// stop closed by a quote or parenthesis.
bool ends_sentence(std::string_view text) {
  text = trim_whitespace(text);
  if (text.empty()) return false;
  const char32_t last = last_code_point(text);
  if (last == '.' || last == '!' || last == '?' || last == ':') return true;
  if (last != '"' && last != ')' && last != 0x201D) return false;
  std::string closing;
  append_utf8(closing, last);
  text.remove_suffix(closing.size());
  return !text.empty() && text.back() == '.';
}

// The last run of letters, in lower case; digits, hyphens and other marks
// end a word like spaces do.
std::string last_word(std::string_view text) {
  size_t start = 0, end = 0, run_start = 0;
  bool in_run = false;
  for (size_t i = 0; i < text.size();) {
    const size_t at = i;
    const bool letter = is_letter(next_code_point(text, i));
    if (letter && !in_run) run_start = at;
    if (letter) start = run_start, end = i;
    in_run = letter;
  }
  return lower_case(text.substr(start, end - start));
}

// Whether the label line continues a sentence of the line directly above it
// in the same column.
bool continues_sentence_above(const TextLine& above, const TextLine& line) {
  const float rise = above.y - line.y;
  const bool directly_above = rise > -line.size && rise < caption_above_max_em * line.size &&
                              std::abs(above.x0 - line.x0) < caption_column_em * line.size;
  if (!directly_above) return false;
  const std::string text = line_text(above);
  if (ends_sentence(text)) return false;
  const std::string word = last_word(text);
  return std::find(reference_words.begin(), reference_words.end(), word) != reference_words.end();
}

bool starts_with_any(std::string_view text, std::span<const std::string_view> prefixes) {
  return std::any_of(prefixes.begin(), prefixes.end(), [&](std::string_view p) { return text.starts_with(p); });
}

bool starts_with_ascii_nocase(std::string_view text, std::string_view lower_prefix) {
  if (text.size() < lower_prefix.size()) return false;
  for (size_t i = 0; i < lower_prefix.size(); ++i) {
    const char c = text[i];
    if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != lower_prefix[i]) return false;
  }
  return true;
}

// What follows the label's number: a comma or a verb make a mention
// ("Figure 2, left", "Figure 2 shows", "Table 3) we ..."). The verb is
// matched in the case it is written in: "Figure 3. Comparison of ..." and
// "Figure 2: Plots of ..." start captions, as they do in most papers.
bool number_starts_caption(std::string_view text) {
  std::string_view rest = trim_leading_whitespace(text);
  const auto label = std::find_if(mention_labels.begin(), mention_labels.end(),
                                  [&](std::string_view l) { return starts_with_ascii_nocase(rest, l); });
  if (label == mention_labels.end()) return true;
  rest = trim_leading_whitespace(rest.substr(label->size()));
  if (rest.empty() || !is_ascii_digit_byte(rest.front())) return true;

  size_t id_end = 0;  // "2", "2a", "3.1"
  while (id_end < rest.size() &&
         (is_ascii_letter(static_cast<unsigned char>(rest[id_end])) || is_ascii_digit_byte(rest[id_end]) ||
          rest[id_end] == '.'))
    ++id_end;
  rest = trim_leading_whitespace(rest.substr(id_end));
  if (rest.starts_with(',')) return false;
  rest.remove_prefix(std::min(rest.find_first_not_of(") "), rest.size()));
  return !starts_with_any(rest, verb_beginnings);
}

// Whether `line` continues the caption that started at `label` and whose
// latest line has baseline `prev_y`.
bool continues_caption(const TextLine& label, const TextLine& line, std::string_view text, float prev_y,
                       float body_size) {
  const float drop = prev_y - line.y;
  const float centre_shift = std::fabs((line.x0 + line.x_end) - (label.x0 + label.x_end)) / 2;
  const bool aligned = line.x0 - label.x0 <= caption_max_indent_em * line.size ||
                       (line.x_end < label.x_end && centre_shift <= caption_centre_em * line.size);
  return drop >= -line.size && drop <= caption_line_gap_em * line.size && aligned &&
         !classify_heading(line, body_size) &&
         list_marker(text) == ListMarker::none && !parse_caption_label(text);
}

// Added to the distance of an image or figure beside the caption's column.
constexpr float other_column_distance = 10'000;

float vertical_distance(const VerticalExtent& extent, float y) {
  if (extent.bottom > y) return extent.bottom - y;
  if (y > extent.top) return y - extent.top;
  return 0;  // the caption lies beside it
}

struct Nearest {
  size_t index = 0;
  float distance = 0;
};

// The extent with an empty slot nearest to `y`; the earliest on equal
// distance. One beside the caption's span [left, right] counts as farther
// than any that overlaps it.
std::optional<Nearest> nearest_free(std::span<const VerticalExtent> extents,
                                    std::span<const std::optional<FigureCaption>> slots, float y, float left,
                                    float right) {
  std::optional<Nearest> best;
  for (size_t i = 0; i < std::min(extents.size(), slots.size()); ++i) {
    if (slots[i]) continue;
    const bool beside = !(extents[i].left < right && left < extents[i].right);
    const float distance = vertical_distance(extents[i], y) + (beside ? other_column_distance : 0);
    if (!best || distance < best->distance) best = Nearest{i, distance};
  }
  return best;
}

}  // namespace

std::optional<CaptionLabel> parse_caption_label(std::string_view text) {
  const std::string_view s = trim_leading_whitespace(text);
  const std::string lower = lower_case(s);
  CaptionLabel label;
  size_t skip = 0;
  if (lower.starts_with("figure")) skip = 6;
  else if (lower.starts_with("fig.")) skip = 4;
  else if (lower.starts_with("table")) label.kind = CaptionKind::table, skip = 5;
  else return std::nullopt;

  const std::string_view rest = trim_leading_whitespace(s.substr(std::min(skip, s.size())));
  size_t digits = 0;
  while (digits < rest.size() && is_ascii_digit_byte(rest[digits])) ++digits;
  if (digits == 0) return std::nullopt;
  label.number = rest.substr(0, digits);
  return label;
}

std::vector<CaptionRecord> find_captions(std::span<const TextLine> lines, std::span<const TableRecord> tables,
                                         float body_size) {
  std::vector<CaptionRecord> captions;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lies_in_table(lines[i], tables, body_size)) continue;
    const std::string text = line_text(lines[i]);
    std::optional<CaptionLabel> label = parse_caption_label(text);
    if (!label) continue;
    // A line above inside a table says nothing about the label's sentence.
    if (i > 0 && !lies_in_table(lines[i - 1], tables, body_size) && continues_sentence_above(lines[i - 1], lines[i]))
      continue;
    if (!number_starts_caption(text)) continue;
    captions.push_back(CaptionRecord{i, label->kind, std::move(label->number)});
  }
  return captions;
}

std::optional<AssembledCaption> assemble_caption(const CaptionRecord& caption, std::span<const TextLine> lines,
                                                 const std::vector<bool>& consumed, float body_size,
                                                 std::span<const TableRecord> tables) {
  if (caption.line >= lines.size() || (caption.line < consumed.size() && consumed[caption.line]))
    return std::nullopt;
  const TextLine& label = lines[caption.line];
  AssembledCaption out{inline_html(label.runs), {caption.line}};
  const float small = caption_small_ratio * label.size;
  float prev_y = label.y;
  for (size_t j = caption.line + 1; j < lines.size() && out.lines.size() < max_caption_lines; ++j) {
    const TextLine& line = lines[j];
    if (lies_within_table(line, tables)) break;
    const std::string text = line_text(line);
    if (line.size < small && count_code_points(trim_whitespace(text)) <= caption_fragment_max_chars) {
      out.lines.push_back(j);  // a stray mark: taken out of the flow, adds no text
      continue;
    }
    if (!continues_caption(label, line, text, prev_y, body_size)) break;
    append_line_html(out.html, inline_html(line.runs));
    out.lines.push_back(j);
    prev_y = line.y;
  }
  return out;
}

std::optional<std::string> attach_figure_caption(std::string_view number, std::string_view caption_html,
                                                 float caption_y, std::span<const VerticalExtent> images,
                                                 std::span<std::optional<FigureCaption>> image_slots,
                                                 std::span<const VerticalExtent> figures,
                                                 std::span<std::optional<FigureCaption>> figure_slots,
                                                 float caption_left, float caption_right) {
  const std::optional<Nearest> image = nearest_free(images, image_slots, caption_y, caption_left, caption_right);
  const std::optional<Nearest> figure = nearest_free(figures, figure_slots, caption_y, caption_left, caption_right);
  if (!image && !figure)
    return "<figure id=\"fig-" + std::string(number) + "\"><figcaption>" + std::string(caption_html) +
           "</figcaption></figure>";
  const bool to_image = image && (!figure || image->distance <= figure->distance);
  std::optional<FigureCaption>& slot = to_image ? image_slots[image->index] : figure_slots[figure->index];
  slot = FigureCaption{std::string(number), std::string(caption_html)};
  return std::nullopt;
}

CaptionPlacement place_captions(std::span<const TextLine> lines, std::span<const TableRecord> tables,
                                std::span<std::optional<TableCaption>> table_slots,
                                std::span<const VerticalExtent> images,
                                std::span<std::optional<FigureCaption>> image_slots,
                                std::span<const VerticalExtent> figures,
                                std::span<std::optional<FigureCaption>> figure_slots, float body_size) {
  CaptionPlacement placement{std::vector<bool>(lines.size(), false), {}};
  struct Pending {
    CaptionRecord record;
    std::string html;
  };
  std::vector<Pending> figure_captions;
  std::vector<std::pair<size_t, CaptionElement>> standalone;  // with the label line
  for (CaptionRecord& record : find_captions(lines, tables, body_size)) {
    std::optional<AssembledCaption> caption = assemble_caption(record, lines, placement.consumed, body_size, tables);
    if (!caption) continue;
    for (size_t i : caption->lines) placement.consumed[i] = true;
    const TextLine& label = lines[record.line];
    if (record.kind == CaptionKind::figure) {
      figure_captions.push_back({std::move(record), std::move(caption->html)});
      continue;
    }
    if (std::optional<std::string> alone = attach_table_caption(record.number, caption->html, label.y, tables,
                                                                table_slots, label.x0, label.x_end))
      standalone.push_back({record.line, CaptionElement{label.x0, label.y, std::move(*alone)}});
  }
  // The figure captions nearest to a figure or image take theirs first: a
  // caption right under a drawing is its own, one further above it belongs
  // to what stands above (a listing, a table set as text).
  while (!figure_captions.empty()) {
    size_t next = 0;
    float best = std::numeric_limits<float>::infinity();
    for (size_t k = 0; k < figure_captions.size(); ++k) {
      const TextLine& label = lines[figure_captions[k].record.line];
      for (const auto& [extents, slots] : {std::pair{images, std::span<const std::optional<FigureCaption>>(image_slots)},
                                           std::pair{figures, std::span<const std::optional<FigureCaption>>(figure_slots)}})
        if (const std::optional<Nearest> n = nearest_free(extents, slots, label.y, label.x0, label.x_end);
            n && n->distance < best)
          best = n->distance, next = k;
    }
    const Pending pending = std::move(figure_captions[next]);
    figure_captions.erase(figure_captions.begin() + ptrdiff_t(next));
    const TextLine& label = lines[pending.record.line];
    if (std::optional<std::string> alone =
            attach_figure_caption(pending.record.number, pending.html, label.y, images, image_slots, figures,
                                  figure_slots, label.x0, label.x_end))
      standalone.push_back({pending.record.line, CaptionElement{label.x0, label.y, std::move(*alone)}});
  }
  std::stable_sort(standalone.begin(), standalone.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [line, element] : standalone) placement.standalone.push_back(std::move(element));
  return placement;
}

}  // namespace quirelle
