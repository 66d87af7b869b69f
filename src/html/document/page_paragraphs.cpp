#include "html/document/page_paragraphs.h"

#include <string_view>

#include "html/document/html_scan.h"
#include "html/page/text_features.h"
#include "document/utf8.h"
#include "text/unicode.h"

namespace quirelle {
namespace {

constexpr std::string_view open_p = "<p>";
constexpr std::string_view close_p = "</p>";
// The paragraph before the break holds at least this many words, and the
// first word after it at least this many letters (both compared with >=).
constexpr size_t min_prose_words = 8;
constexpr size_t min_word_letters = 2;

// A paragraph of prose (8 words or more) whose last word runs on: it ends
// in a letter, a comma or a hyphen, not in a closing mark, a URL's slash or
// a number (line and page numbers of the page's furniture).
bool open_sentence(std::string_view tail) {
  if (tail.empty() || count_words(tail) < min_prose_words) return false;
  const char32_t c = last_code_point(tail);
  return is_letter(c) || c == ',' || c == '-';
}

// Text that carries on a sentence: a lower-case word of two letters or more
// (a lone "h" or "w" is a bullet or a letter of a drawing).
bool goes_on(std::string_view head) {
  std::string_view word = head.substr(0, head.find(' '));
  size_t letters = 0;
  for (size_t i = 0; i < word.size();) {
    const char32_t c = next_code_point(word, i);
    if (!is_letter(c)) break;
    if (letters == 0 && !is_lower_letter(c)) return false;
    ++letters;
  }
  return letters >= min_word_letters;
}

}  // namespace

void join_paragraph_across_pages(std::string& before, std::string& next) {
  if (!before.ends_with(close_p) || !next.starts_with(open_p)) return;
  const size_t start = before.rfind(open_p);
  const size_t end = next.find(close_p);
  if (start == std::string::npos || end == std::string::npos) return;
  const size_t inner = start + open_p.size();
  const std::string last = strip_tags(std::string_view(before).substr(inner, before.size() - close_p.size() - inner));
  const std::string first = strip_tags(std::string_view(next).substr(open_p.size(), end - open_p.size()));
  const std::string_view tail = trim_whitespace(last), head = trim_whitespace(first);
  if (!open_sentence(tail) || !goes_on(head)) return;
  before.resize(before.size() - close_p.size());
  // "exam-" and "ple" are one word; a hyphen after a letter at a page's end
  // broke it.
  const bool broken = before.ends_with('-') && tail.size() > 1 && is_letter(last_code_point(tail.substr(0, tail.size() - 1)));
  if (broken) before.pop_back();
  else before += ' ';
  next.erase(0, open_p.size());
}

}  // namespace quirelle
