/*
 * Implements the scanning helpers: a forward search that remembers its last answer, recognition of
 * bare heading tags, tag stripping and skipping of Unicode white space. HeadingScanner keeps one
 * ForwardFinder per level for that level's closing tag, so collect_headings, asking with rising
 * positions, reuses a found closing tag instead of searching again for each heading.
 */
#include "html/document/html_scan.h"

#include "text/unicode.h"
#include "document/utf8.h"

namespace quirelle {

size_t ForwardFinder::find(size_t pos) {
  // The cached answer is the first match at or after `asked_`, so it is also
  // the first at or after any later position up to itself.
  const bool cached = asked_ != std::string_view::npos && asked_ <= pos &&
                      (found_ == std::string_view::npos || found_ >= pos);
  // A position before the last question, or past the cached match, searches again from pos.
  if (!cached) {
    asked_ = pos;
    found_ = text_.find(needle_, pos);
  }
  return found_;
}

HeadingScanner::HeadingScanner(std::string_view html)
    : html_(html),
      finders_{{html, "</h1>"}, {html, "</h2>"}, {html, "</h3>"}, {html, "</h4>"}, {html, "</h5>"}, {html, "</h6>"}} {}

std::optional<HeadingTag> HeadingScanner::at(size_t pos) {
  // A tag with attributes such as "<h2 id=x>" fails here because the byte after the digit must be
  // '>'; the size check keeps all four reads in range.
  if (pos + 4 > html_.size() || html_[pos] != '<' || html_[pos + 1] != 'h' || html_[pos + 3] != '>')
    return std::nullopt;
  const int level = html_[pos + 2] - '0';
  if (level < 1 || level > 6) return std::nullopt;
  // For "<h2>A</h2>" at 0 the close is found at 5, giving inner 4 to 5 and end 10.
  const size_t close = finders_[level - 1].find(pos + 4);
  if (close == std::string_view::npos) return std::nullopt;
  return HeadingTag{level, pos, pos + 4, close, close + 5};
}

std::string strip_tags(std::string_view html) {
  std::string out;
  out.reserve(html.size());
  bool in_tag = false;
  for (char c : html) {
    if (c == '<') in_tag = true;
    else if (c == '>') in_tag = false;
    else if (!in_tag) out += c;
  }
  return out;
}

size_t skip_unicode_whitespace(std::string_view text, size_t pos) {
  while (pos < text.size()) {
    size_t next = pos;
    // next_code_point moves `next` past one character; `pos` only advances when that character is
    // white space.
    if (!is_unicode_whitespace(next_code_point(text, next))) break;
    pos = next;
  }
  return pos;
}

std::vector<HeadingTag> collect_headings(std::string_view html) {
  std::vector<HeadingTag> headings;
  HeadingScanner scanner(html);
  for (size_t pos = html.find("<h"); pos != std::string_view::npos; pos = html.find("<h", pos)) {
    const auto heading = scanner.at(pos);
    // A heading is skipped whole, so "<h" inside it is never collected; anything else moves on one
    // byte.
    pos = heading ? heading->end : pos + 1;
    if (heading) headings.push_back(*heading);
  }
  return headings;
}

}  // namespace quirelle
