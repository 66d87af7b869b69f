#pragma once
// Scanning primitives shared by the text passes over the whole converted
// document: cached forward search, the exact heading tag, tag stripping and
// whitespace skipping. The passes run over documents of tens of megabytes,
// so every search here is amortised linear over a pass.

#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quirelle {

// Finds the first occurrence of a fixed needle at or after a position,
// remembering the last answer. Passes ask with non-decreasing positions, so
// a needle that is far away or absent is searched for once, not once per
// question.
class ForwardFinder {
 public:
  ForwardFinder(std::string_view text, std::string_view needle) : text_(text), needle_(needle) {}
  size_t find(size_t pos);

 private:
  std::string_view text_;
  std::string_view needle_;
  size_t asked_ = std::string_view::npos;  // position of the last search
  size_t found_ = std::string_view::npos;  // its answer
};

// "<hN>" (exactly four bytes, N from 1 to 6) and the first "</hN>" after it.
struct HeadingTag {
  int level = 0;
  size_t start = 0;        // of "<hN>"
  size_t inner_start = 0;  // after "<hN>"
  size_t inner_end = 0;    // at "</hN>"
  size_t end = 0;          // after "</hN>"
  std::string_view inner(std::string_view html) const { return html.substr(inner_start, inner_end - inner_start); }
};

// Recognises heading tags. A tag with attributes or without its closing tag
// is not one.
class HeadingScanner {
 public:
  explicit HeadingScanner(std::string_view html);
  std::optional<HeadingTag> at(size_t pos);

 private:
  std::string_view html_;
  ForwardFinder finders_[6];  // one per level, for its closing tag
};

// Every heading tag of `html`, in order.
std::vector<HeadingTag> collect_headings(std::string_view html);

// The text with every tag removed: a '<' starts skipping, a '>' ends it, and
// neither is kept.
std::string strip_tags(std::string_view html);

// Position of the first character at or after `pos` that is not Unicode
// White_Space.
size_t skip_unicode_whitespace(std::string_view text, size_t pos);

// Calls visit(start, end) with the byte range of every id value: the text
// after each "id=\"" up to the next quote, in document order. The prefix
// also matches inside longer attribute names ("data-id"); those count too.
// Stops at a prefix without a closing quote.
template <typename Visit>
void for_each_id_value(std::string_view html, Visit visit) {
  constexpr std::string_view prefix = "id=\"";
  for (size_t pos = html.find(prefix); pos != std::string_view::npos; pos = html.find(prefix, pos)) {
    const size_t start = pos + prefix.size();
    const size_t end = html.find('"', start);
    if (end == std::string_view::npos) return;
    visit(start, end);
    pos = end + 1;
  }
}

// An unsigned decimal number with an optional leading '+'; nothing for any
// other text, or when the value does not fit.
template <typename T>
std::optional<T> parse_unsigned(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace quirelle
