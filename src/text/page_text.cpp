#include "text/page_text.h"

#include <algorithm>
#include <cmath>

#include "text/bidi.h"
#include "text/bidi_line.h"
#include "text/page_spans.h"
#include "text/page_turn.h"
#include "text/reader_page_text.h"
#include "text/reading_order.h"
#include "text/vertical_spans.h"
#include "text/unicode.h"

namespace quirelle {
namespace {

// Below this a span's width is unreliable and is estimated from its length.
constexpr float min_reliable_width = 0.1f;
// Estimated advance of one character, in text sizes.
constexpr float estimated_char_width_em = 0.5f;
// A gap wider than this many text sizes between two spans on one line is a space.
constexpr float space_gap_em = 0.2f;
// The hybrid rule: pages whose own text has fewer characters use the fallback.
constexpr size_t min_own_characters = 2;

float median_size(const std::vector<Span>& spans) {
  std::vector<float> sizes;
  sizes.reserve(spans.size());
  for (const Span& s : spans) sizes.push_back(s.size);
  std::sort(sizes.begin(), sizes.end());
  return sizes[sizes.size() / 2];
}

float advance_of(const Span& s) {
  if (s.width > min_reliable_width) return s.width;
  return float(count_code_points(s.text)) * s.size * estimated_char_width_em;
}

// The text of one line of spans given left to right. Lines holding
// right-to-left letters are put in reading order word by word; all others
// are joined exactly as they stand.
void append_line(const std::vector<const Span*>& line, const std::vector<bool>& gaps, std::string& text) {
  bool rtl = false, as_written = false;
  for (const Span* s : line) rtl = rtl || has_rtl(s->text);
  if (rtl)
    for (const Span* s : line) as_written = as_written || mixes_directions(s->text);
  if (!rtl || as_written) {
    for (size_t k = 0; k < line.size(); ++k) {
      if (gaps[k]) text += ' ';
      text += line[k]->text;
    }
    return;
  }
  std::vector<LineWord> words;
  for (size_t k = 0; k < line.size(); ++k) {
    std::string_view word = line[k]->text;
    const bool spaced = word.ends_with(' ');
    if (spaced) word.remove_suffix(1);
    words.push_back(LineWord{word, gaps[k] || (k > 0 && line[k - 1]->text.ends_with(' '))});
  }
  for (const ReadWord& read : read_line(words, rtl_paragraph(line_words_text(words)))) {
    if (read.space_before) text += ' ';
    text += words[read.index].text;
  }
}

// The spans' text in reading order, one line of text per line of spans.
std::string ordered_text(const std::vector<Span>& spans) {
  if (spans.empty()) return {};
  const float size = std::max(median_size(spans), 1.0f);
  const float line_tolerance = std::max(0.6f * size, 2.0f);
  std::vector<Box> boxes;
  boxes.reserve(spans.size());
  for (const Span& s : spans) boxes.push_back({s.x, s.x + advance_of(s), s.y, s.y + std::max(s.size, 1.0f)});
  std::string text;
  std::vector<const Span*> line;
  std::vector<bool> gaps;  // a space before each span of the line
  float previous_end = 0, previous_key = 0;
  for (uint32_t i : reading_order(boxes, size)) {
    const Span& s = spans[i];
    float key = std::round(s.y / line_tolerance);
    if (!line.empty() && key != previous_key) {
      append_line(line, gaps, text);
      text += '\n';
      line.clear();
      gaps.clear();
    }
    gaps.push_back(!line.empty() && s.x - previous_end > space_gap_em * s.size && line.back()->text.back() != ' ' &&
                   s.text.front() != ' ');
    line.push_back(&s);
    previous_end = s.x + advance_of(s);
    previous_key = key;
  }
  append_line(line, gaps, text);
  return text;
}

}  // namespace

std::string page_text(const Document& doc, ObjectId page, const PageContext& context) {
  std::vector<Span> spans = page_text_spans(doc, page, context);
  turn_to_read(doc, page, spans);
  std::erase_if(spans, [](const Span& s) {
    return s.text.empty() || !std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.size);
  });
  std::vector<Span> columns = columns_as_lines(spans);
  if (columns.empty()) return ordered_text(spans);
  std::erase_if(spans, [](const Span& s) { return s.vertical; });
  // Vertical writing is read after the page's horizontal text (running
  // heads, page numbers, Latin passages).
  std::string text = ordered_text(spans);
  if (!text.empty()) text += '\n';
  return text + ordered_text(columns);
}

std::string hybrid_page_text(const Document& doc, uint32_t page_number,
                             const PageContext& context) {
  const ObjectId* page = page_id(doc, page_number);
  if (!page) return {};
  std::string own = page_text(doc, *page, context);
  if (count_code_points(trim_whitespace(own)) >= min_own_characters) return own;
  auto fallback = reader_page_text(doc, page_number, context);
  return fallback.ok() ? std::move(*fallback.value) : std::string();
}

std::string extract_text(const Document& doc) {
  std::string out;
  const size_t pages = page_list(doc).size();
  const size_t read = read_pages_within_budget(pages, [&](size_t index, const PageContext& context) {
    out += hybrid_page_text(doc, uint32_t(index + 1), context);
    out += '\n';
  });
  out.append(pages - read, '\n');
  return out;
}

std::string mine_text(const Document& doc) {
  std::string out;
  const std::vector<ObjectId>& pages = page_list(doc);
  const size_t read = read_pages_within_budget(pages.size(), [&](size_t index, const PageContext& context) {
    out += page_text(doc, pages[index], context);
    out += '\n';
  });
  out.append(pages.size() - read, '\n');
  return out;
}

}  // namespace quirelle
