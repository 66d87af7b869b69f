#include <algorithm>
#include <bitset>
#include <cmath>
#include <map>

#include "html/page/blocks.h"
#include "html/page/list_facts.h"
#include "html/page/text_features.h"
#include "text/unicode.h"
#include "document/utf8.h"

namespace quirelle {
namespace {

// A ':' among the first 45 characters marks a label or a definition line.
constexpr size_t colon_reach_chars = 45;
// A numbered list is a run of more than 2 consecutive item numbers (>) among
// the lines from 8 before to 15 after the line.
constexpr size_t numbered_list_before = 8;
constexpr size_t numbered_list_after = 16;  // exclusive
constexpr size_t min_numbered_run = 3;
// A list after a colon is searched from 24 lines before to 23 after.
constexpr size_t colon_list_before = 24;
constexpr size_t colon_list_after = 24;  // exclusive
// A dash or star bullet needs more than 2 words and more than 5 letters
// after it, so "- 5" or "* x" stay text.
constexpr size_t min_dash_item_words = 3;
constexpr size_t min_dash_item_letters = 6;
// Two numbered lines are neighbouring items when they start within 0.3 sizes
// of each other (<=) and the second is less than 2 sizes below the first (<).
constexpr float same_start_em = 0.3f;
constexpr float max_item_step_em = 2.0f;
// Sizes of items of one list differ by at most 10% (<=).
constexpr float max_item_size_change = 0.1f;
constexpr int max_item_number = 99;  // two digits, or a letter or roman numeral

// Characters that only ever start a line as a bullet: the bullets of
// Unicode, geometric shapes (squares, discs, triangles), dingbats (check
// marks, arrows, ❖), miscellaneous symbols (☐, ★, ♦), the private-use
// codes of symbol fonts, and the C1 controls that unmapped bullet glyphs
// of Type 3 and symbol fonts decode to.
bool is_bullet(char32_t c) {
  return c == 0x2022 || c == 0x2023 || c == 0x2043 || c == 0x2219 || (c >= 0x0080 && c <= 0x009F) ||
         (c >= 0x25A0 && c <= 0x25FF) || (c >= 0x2600 && c <= 0x26FF) || (c >= 0x2700 && c <= 0x27BF) ||
         (c >= 0x2B1B && c <= 0x2B2F) || (c >= 0xE000 && c <= 0xF8FF);
}

// Bullets that also occur in running text: star, middle dot, en dash, minus.
bool is_dash_bullet(char32_t c) { return c == '*' || c == 0x00B7 || c == 0x2013 || c == 0x2212; }

// Lower-case roman numerals up to 10, the labels of (i) ... (x).
std::optional<int> roman_value(std::string_view s) {
  static constexpr std::string_view numerals[] = {"i", "ii", "iii", "iv", "v", "vi", "vii", "viii", "ix", "x"};
  for (size_t k = 0; k < std::size(numerals); ++k)
    if (s == numerals[k]) return int(k + 1);
  return std::nullopt;
}

// The value of a label body: 1 or 2 digits, a roman numeral up to x, or a
// single lower-case ASCII letter (a = 1).
std::optional<int> label_value(std::string_view body, bool letters) {
  if (body.empty() || body.size() > 4) return std::nullopt;
  if (std::all_of(body.begin(), body.end(), [](char c) { return is_ascii_digit(c); })) {
    if (body.size() > 2) return std::nullopt;
    int n = 0;
    for (char c : body) n = n * 10 + (c - '0');
    return n;
  }
  if (!letters) return std::nullopt;
  if (auto roman = roman_value(body)) return roman;
  if (body.size() == 1 && body[0] >= 'a' && body[0] <= 'z') return body[0] - 'a' + 1;
  return std::nullopt;
}

bool colon_or_bold(const TextLine& line, std::string_view text) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size() && chars < colon_reach_chars; ++chars)
    if (next_code_point(text, i) == ':') return true;
  return std::any_of(line.runs.begin(), line.runs.end(),
                     [](const TextRun& r) { return r.bold && !is_whitespace_only(r.text); });
}

bool same_size(const ListFacts& a, const ListFacts& b) {
  return std::fabs(a.size - b.size) <= max_item_size_change * std::max(a.size, b.size);
}

}  // namespace

std::optional<ItemLabel> item_label(std::string_view text) {
  // "1." and "12)": the label may end the text ("7." alone) but no digit
  // may follow it ("3.14").
  size_t digits = 0;
  while (digits < text.size() && is_ascii_digit(text[digits])) ++digits;
  if (digits >= 1 && digits <= 2 && digits < text.size() && (text[digits] == '.' || text[digits] == ')')) {
    if (digits + 1 < text.size() && is_ascii_digit(text[digits + 1])) return std::nullopt;
    return ItemLabel{*label_value(text.substr(0, digits), false), digits + 1, false};
  }
  // "[3]", "(2)", "(b)", "(iv)", "b)" and "iv)", followed by white space.
  const bool bracket = !text.empty() && text[0] == '[';
  const bool paren = !text.empty() && text[0] == '(';
  const size_t start = bracket || paren ? 1 : 0;
  const size_t close = text.find(bracket ? ']' : ')', start);
  if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ' ') return std::nullopt;
  const auto value = label_value(text.substr(start, close - start), !bracket);
  if (!value || (start == 0 && is_ascii_digit(text[0]))) return std::nullopt;
  return ItemLabel{*value, close + 1, bracket};
}

ListMarker list_marker(std::string_view text) {
  text = trim_leading_whitespace(text);
  if (text.empty()) return ListMarker::none;
  size_t i = 0;
  const char32_t first = next_code_point(text, i);
  if (is_bullet(first)) return ListMarker::bullet;
  if (is_dash_bullet(first) && i < text.size()) {
    size_t j = i;
    if (is_unicode_whitespace(next_code_point(text, j))) {
      const std::string_view rest = text.substr(i);
      if (count_words(rest) >= min_dash_item_words && letter_count(rest) >= min_dash_item_letters)
        return ListMarker::bullet;
    }
  }
  return item_label(text) ? ListMarker::numbered : ListMarker::none;
}

size_t bullet_length(std::string_view text) {
  size_t i = 0;
  const char32_t first = next_code_point(text, i);
  return is_bullet(first) || is_dash_bullet(first) ? i : 0;
}

std::optional<int> item_number(std::string_view text) {
  const auto label = item_label(text);
  return label ? std::optional<int>(label->value) : std::nullopt;
}

std::vector<ListFacts> list_facts(std::span<const TextLine> lines) {
  std::vector<ListFacts> facts(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string text = line_text(lines[i]);
    const std::string_view trimmed = trim_whitespace(text);
    facts[i] = {item_number(text), colon_or_bold(lines[i], text), !trimmed.empty() && trimmed.back() == ':',
                lines[i].x0, lines[i].y, lines[i].size};
  }
  return facts;
}

bool in_numbered_list(const std::vector<ListFacts>& facts, size_t i) {
  const auto n = facts[i].number;
  if (!n || facts[i].colon_or_bold) return false;
  std::bitset<max_item_number + 2> present;
  const size_t begin = i >= numbered_list_before ? i - numbered_list_before : 0;
  const size_t end = std::min(facts.size(), i + numbered_list_after);
  // Items of one list share their size: a larger "2. Methods" above a list
  // of steps is a heading, not one of them.
  for (size_t j = begin; j < end; ++j)
    if (facts[j].number && !facts[j].colon_or_bold && same_size(facts[i], facts[j]))
      present.set(size_t(*facts[j].number));
  size_t run = 1;
  for (int m = *n - 1; m >= 0 && present.test(size_t(m)); --m) ++run;
  for (int m = *n + 1; m <= max_item_number && present.test(size_t(m)); ++m) ++run;
  return run >= min_numbered_run;
}

bool list_after_colon(const std::vector<ListFacts>& facts, size_t i) {
  const auto n = facts[i].number;
  if (!n) return false;
  if (i > 0 && facts[i - 1].ends_with_colon) return true;
  std::map<int, size_t> first_line;  // item number -> first line carrying it
  const size_t begin = i >= colon_list_before ? i - colon_list_before : 0;
  const size_t end = std::min(facts.size(), i + colon_list_after);
  for (size_t j = begin; j < end; ++j)
    if (facts[j].number) first_line.emplace(*facts[j].number, j);
  for (int s = *n - 1; s >= 0; --s) {
    auto it = first_line.find(s);
    if (it == first_line.end()) break;
    if (it->second > 0 && facts[it->second - 1].ends_with_colon) return true;
  }
  return false;
}

bool next_to_item(const std::vector<ListFacts>& facts, size_t i) {
  auto follows = [&](size_t a, size_t b) {  // line b is the item after line a
    const ListFacts &first = facts[a], &second = facts[b];
    return first.number && second.number && *second.number == *first.number + 1 && !first.colon_or_bold &&
           !second.colon_or_bold && same_size(first, second) && std::fabs(first.x0 - second.x0) <= same_start_em * first.size &&
           first.y > second.y && first.y - second.y < max_item_step_em * first.size;
  };
  return (i > 0 && follows(i - 1, i)) || (i + 1 < facts.size() && follows(i, i + 1));
}

bool in_numbered_list(std::span<const TextLine> lines, size_t i) { return in_numbered_list(list_facts(lines), i); }
bool list_after_colon(std::span<const TextLine> lines, size_t i) { return list_after_colon(list_facts(lines), i); }

}  // namespace quirelle
