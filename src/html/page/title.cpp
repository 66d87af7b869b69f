#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "html/page/headings.h"
#include "html/page/text_features.h"
#include "text/unicode.h"
#include "document/utf8.h"

namespace quirelle {
namespace {

// A title line is larger than the body size by more than 0.5 points (>), or
// bold, or all capitals with at least 4 letters; a plain line needs more
// than 3 words (>).
constexpr float title_size_margin = 0.5f;
constexpr size_t min_capital_letters = 4;
constexpr size_t min_plain_title_words = 3;
// Lines of a title differ in size by at most 0.5 points (<=), lie at most
// 0.5 points above the first (<=) and follow each other at most 2 sizes
// and a half apart (<=): the lines of one block.
constexpr float title_size_tolerance = 0.5f;
constexpr float title_reach_above = 0.5f;
constexpr float title_line_gap_em = 2.5f;
// Text at least 1.2 body sizes (>=) stands out: the largest such lines of
// the first page are tried first, so that a smaller header band or author
// line above the title does not take its place.
constexpr float prominent_ratio = 1.2f;
// Author, affiliation and date lines follow the title at most 3 of their
// sizes apart (<=) and have fewer than 13 words (<).
constexpr float byline_gap_em = 3;
constexpr size_t max_byline_words = 13;
// A title has at least 2 words; one of more than 12 words must not end with a
// full stop and must not be 3/5 or more words starting in lower case.
constexpr size_t min_title_words = 2;
constexpr size_t max_plain_title_words = 12;

bool starts_uncased(std::string_view t) { return !t.empty() && !is_lower_letter(first_code_point(t)); }

bool all_capitals(std::string_view t) {
  size_t letters = 0;
  for (size_t i = 0; i < t.size();) {
    const char32_t c = next_code_point(t, i);
    if (!is_letter(c)) continue;
    if (!is_upper_letter(c)) return false;
    ++letters;
  }
  return letters >= min_capital_letters;
}

bool has_bold_text(const TextLine& line) {
  return std::any_of(line.runs.begin(), line.runs.end(),
                     [](const TextRun& r) { return r.bold && !is_whitespace_only(r.text); });
}

std::vector<std::string_view> split_words(std::string_view text) {
  std::vector<std::string_view> words;
  while (!text.empty()) {
    text = trim_leading_whitespace(text);
    size_t end = 0;
    while (end < text.size()) {
      size_t next = end;
      if (is_unicode_whitespace(next_code_point(text, next))) break;
      end = next;
    }
    if (end == 0) break;
    words.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return words;
}

// A section number or roman numeral; a lone capital before a space is the
// first word ("A Pocket Guide"), not an appendix letter, in a title.
bool numbered_start(std::string_view text) {
  const bool article = text.size() >= 2 && is_ascii_upper(text[0]) && text[1] == ' ';
  return (section_number(text) && !article) || roman_number(text);
}

// More letters than digits: words, not a row of figures in a large font.
bool mostly_letters(std::string_view text) {
  size_t digits = 0;
  for (char c : text) digits += is_ascii_digit(c);
  return letter_count(text) > digits;
}

// A line of prominent size may start a title even with a comma or a year
// ("Club Newsletter, Autumn").
bool prominent_start(std::string_view text) {
  return starts_uncased(text) && letter_count(text) >= min_capital_letters && mostly_letters(text) &&
         !numbered_start(text) && !contents_entry(text) && !looks_like_formula(text) &&
         !lower_case(text).starts_with("abstract");
}

// The lines of the title block that starts at `first`: top first, the same
// size, each close below the one before. Lines of a prominent size may carry
// a comma or a year ("Volcano, May to June 2023"); smaller ones must each
// read like a title.
std::vector<uint32_t> title_block(std::span<const TextLine> lines, const std::vector<uint32_t>& order,
                                  const std::vector<bool>& candidate, uint32_t first, float body_size) {
  const TextLine& head = lines[first];
  const bool prominent = head.size >= prominent_ratio * body_size;
  std::vector<uint32_t> block;
  float last_y = head.y;
  for (uint32_t i : order) {
    const TextLine& line = lines[i];
    if (line.y > head.y + title_reach_above) continue;
    if (last_y - line.y > title_line_gap_em * head.size) break;
    const std::string text = line_text(line);
    if (is_whitespace_only(text)) continue;
    // A line beside the block is passed over; one below it in another size
    // or that is no title text ends it.
    const bool fits = std::fabs(line.size - head.size) <= title_size_tolerance && mostly_letters(text) &&
                      !contents_entry(text) && (i == first || prominent || candidate[i]);
    if (!fits) {
      if (line.y < last_y - title_size_tolerance * head.size) break;
      continue;
    }
    block.push_back(i);
    last_y = std::min(last_y, line.y);
  }
  return block;
}

// Could open a section rather than sit in the title's block: bold, a single
// word ("Background"; a name has two), a numbered or keyword heading, or a
// long line of text.
bool opens_section(const TextLine& line, std::string_view text) {
  const size_t words = count_words(text);
  return has_bold_text(line) || words < 2 || words >= max_byline_words || numbered_start(text) ||
         lower_case(text).starts_with("abstract") || lower_case(text).starts_with("introduction");
}

// Short lines above the title, and the lines that follow right below it,
// smaller than the title, not of body size and not opening a section.
std::vector<uint32_t> byline_block(std::span<const TextLine> lines, const std::vector<uint32_t>& order,
                                   const std::vector<std::string>& texts, const std::vector<uint32_t>& title,
                                   float body_size) {
  std::vector<uint32_t> block;
  float top = -std::numeric_limits<float>::infinity(), bottom = std::numeric_limits<float>::infinity();
  for (uint32_t i : title) top = std::max(top, lines[i].y), bottom = std::min(bottom, lines[i].y);
  const float title_size = lines[title.front()].size;
  auto in_title = [&](uint32_t i) { return std::binary_search(title.begin(), title.end(), i); };
  for (uint32_t i : order)
    if (lines[i].y > top + title_reach_above && count_words(texts[i]) < max_byline_words) block.push_back(i);
  float last_y = bottom;
  for (uint32_t i : order) {
    const TextLine& line = lines[i];
    if (line.y >= bottom || in_title(i) || is_whitespace_only(texts[i])) continue;
    // Body text ends the block: only lines set apart by their size could be
    // taken for headings.
    if (last_y - line.y > byline_gap_em * line.size || line.size > title_size - title_size_tolerance ||
        std::fabs(line.size - body_size) <= title_size_tolerance || opens_section(line, texts[i]))
      break;
    block.push_back(i);
    last_y = line.y;
  }
  std::sort(block.begin(), block.end());
  return block;
}

}  // namespace

bool title_candidate(std::string_view text) {
  return count_words(text) >= 2 && !numbered_start(text) && !byline(text) && !contents_entry(text) &&
         !looks_like_formula(text) && !lower_case(text).starts_with("abstract");
}

std::optional<DocumentTitle> find_title(std::span<const TextLine> lines, float body_size) {
  std::vector<uint32_t> order(lines.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return lines[a].y > lines[b].y; });

  std::vector<std::string> texts(lines.size());
  std::vector<bool> candidate(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    texts[i] = std::string(trim_whitespace(line_text(lines[i])));
    candidate[i] = title_candidate(texts[i]);
  }

  // The largest text first, top first among equal sizes (to half a point).
  std::vector<uint32_t> candidates;
  for (uint32_t i : order)
    if (lines[i].size >= prominent_ratio * body_size && prominent_start(texts[i])) candidates.push_back(i);
  std::stable_sort(candidates.begin(), candidates.end(), [&](uint32_t a, uint32_t b) {
    return std::lround(2 * lines[a].size) > std::lround(2 * lines[b].size);
  });
  for (uint32_t i : order) {
    if (!candidate[i] || !starts_uncased(texts[i])) continue;
    if (has_bold_text(lines[i]) || all_capitals(texts[i]) || lines[i].size > body_size + title_size_margin)
      candidates.push_back(i);
  }
  for (uint32_t i : order)
    if (candidate[i] && starts_uncased(texts[i]) && count_words(texts[i]) > min_plain_title_words)
      candidates.push_back(i);

  for (uint32_t c : candidates) {
    DocumentTitle title;
    title.line_indices = title_block(lines, order, candidate, c, body_size);
    std::string joined;
    for (uint32_t i : title.line_indices) {
      joined += texts[i];
      joined += ' ';
    }
    const std::vector<std::string_view> words = split_words(joined);
    // Counted as count_words does, so that Chinese and Japanese, written
    // without spaces, have words too.
    const size_t word_count = count_words(joined);
    if (words.empty() || word_count < min_title_words) continue;
    if (word_count > max_plain_title_words) {
      const size_t lower = size_t(std::count_if(words.begin(), words.end(), [](std::string_view w) {
        return is_lower_letter(first_code_point(w));
      }));
      if (words.back().back() == '.' || words.back().ends_with("\u3002") || 5 * lower >= 3 * words.size())
        continue;
    }
    for (std::string_view w : words) {
      if (!title.text.empty()) title.text += ' ';
      title.text += w;
    }
    std::sort(title.line_indices.begin(), title.line_indices.end());
    title.byline_indices = byline_block(lines, order, texts, title.line_indices, body_size);
    return title;
  }
  return std::nullopt;
}

}  // namespace quirelle
