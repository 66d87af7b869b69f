// Running headers: a page header or footer that the page renderer took for a
// heading shows up with the same words on many pages.

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "html/document/html_scan.h"
#include "html/document/repair_passes.h"
#include "html/page/text_features.h"
#include "text/unicode.h"
#include "document/utf8.h"

namespace quirelle {
namespace {

// Repeated keys shorter than this are too generic to call a running header.
constexpr size_t min_key_bytes = 4;
constexpr int min_repeats = 3;

// Whitespace-separated pieces of `text` joined by single spaces.
std::string collapse_whitespace(std::string_view text) {
  std::string out;
  bool pending_space = false;
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    if (is_unicode_whitespace(next_code_point(text, i))) {
      pending_space = !out.empty();
      continue;
    }
    if (pending_space) out += ' ';
    pending_space = false;
    out.append(text, start, i - start);
  }
  return out;
}

// A leading section number with a dot ("2.1", "3.", "A.1"), or nothing: a
// heading such as "2.1 Procedure" recurs in each part under another
// number, while a running header repeats its number with its words. A plain
// integer may be the page number a running header carries.
std::string_view dotted_number(std::string_view text) {
  size_t end = 0;
  while (end < text.size() && (is_ascii_digit(text[end]) || is_ascii_upper(text[end]) || text[end] == '.')) ++end;
  const std::string_view number = text.substr(0, end);
  const bool digit = number.find_first_of("0123456789") != std::string_view::npos;
  if (!digit || number.find('.') == std::string_view::npos) return {};
  if (end < text.size() && !is_unicode_whitespace(first_code_point(text.substr(end)))) return {};
  return number;
}

}  // namespace

std::string heading_key(std::string_view inner_html) {
  const std::string text = strip_tags(inner_html);
  size_t start = skip_unicode_whitespace(text, 0);
  while (start < text.size()) {
    size_t next = start;
    const char32_t cp = next_code_point(text, next);
    if (cp != '.' && !is_alphanumeric(cp)) break;
    start = next;
  }
  return collapse_whitespace(lower_case(std::string_view(text).substr(start)));
}

std::string demote_running_headers(std::string_view html) {
  const std::vector<HeadingTag> headings = collect_headings(html);
  std::vector<std::string> keys;
  keys.reserve(headings.size());
  std::unordered_map<std::string, int> counts;
  for (const auto& heading : headings) {
    const std::string text = strip_tags(heading.inner(html));
    const std::string_view number = dotted_number(std::string_view(text).substr(skip_unicode_whitespace(text, 0)));
    keys.push_back(heading_key(heading.inner(html)));
    if (!number.empty() && !keys.back().empty()) keys.back() = std::string(number) + ' ' + keys.back();
    if (keys.back().size() >= min_key_bytes) ++counts[keys.back()];
  }
  std::string out;
  out.reserve(html.size());
  std::unordered_set<std::string> level1_seen;  // keys already kept on a level-1 heading
  size_t copied = 0;
  for (size_t i = 0; i < headings.size(); ++i) {
    const auto count = counts.find(keys[i]);
    if (count == counts.end() || count->second < min_repeats) continue;
    // The document title is often repeated as a running header: keep its
    // first level-1 occurrence.
    if (headings[i].level == 1 && level1_seen.insert(keys[i]).second) continue;
    out.append(html, copied, headings[i].start - copied);
    out += "<p>";
    out += headings[i].inner(html);
    out += "</p>";
    copied = headings[i].end;
  }
  out.append(html, copied);
  return out;
}

}  // namespace quirelle
