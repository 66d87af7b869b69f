// Lists cut by a page or column break: the renderer closes the list at the
// end of one page and opens a new one on the next, sometimes with a few
// lines of the last item rendered as paragraphs in between.

#include <vector>

#include "html/document/html_scan.h"
#include "html/document/repair_passes.h"
#include "text/unicode.h"

namespace quirelle {
namespace {

// Paragraphs between the lists that can still belong to the last item.
constexpr size_t max_pieces = 3;
// A paragraph this long is body text, not the tail of a list item.
constexpr size_t max_piece_bytes = 400;

bool is_ascii_whitespace(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

// The text of the inner HTML ends with ':', announcing what follows rather
// than finishing a list item. Tags are skipped with nesting counted.
bool ends_with_colon(std::string_view inner) {
  std::string text;
  int depth = 0;
  for (char c : inner) {
    if (c == '<') ++depth;
    else if (c == '>') depth -= depth > 0;
    else if (depth == 0) text += c;
  }
  const std::string_view trimmed = trim_whitespace(text);
  return !trimmed.empty() && trimmed.back() == ':';
}

class ListMerger {
 public:
  ListMerger(std::string_view html, std::string_view kind)
      : html_(html),
        close_tag_("</li></" + std::string(kind) + ">"),
        open_tag_("<" + std::string(kind)),
        paragraph_ends_(html, "</p>") {}

  std::string run() {
    std::string out;
    out.reserve(html_.size());
    size_t copied = 0;
    for (size_t pos = html_.find(close_tag_); pos != std::string_view::npos; pos = html_.find(close_tag_, pos)) {
      std::vector<std::string_view> pieces;
      const size_t resume = merge_end(pos + close_tag_.size(), pieces);
      if (resume == std::string_view::npos) {
        ++pos;
        continue;
      }
      out.append(html_, copied, pos - copied);
      out += ' ';
      for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) out += ' ';
        out += pieces[i];
      }
      out += "</li><li>";
      copied = pos = resume;
    }
    out.append(html_, copied);
    return out;
  }

 private:
  // After a closing list at `pos`: the end of the next list's opening when
  // the two lists merge, collecting the paragraphs in between; npos when not.
  size_t merge_end(size_t pos, std::vector<std::string_view>& pieces) {
    while (true) {
      while (pos < html_.size() && is_ascii_whitespace(html_[pos])) ++pos;
      if (const size_t end = opening_end(pos); end != std::string_view::npos) return end;
      if (pieces.size() == max_pieces || html_.substr(pos, 3) != "<p>") return std::string_view::npos;
      const size_t close = paragraph_ends_.find(pos + 3);
      if (close == std::string_view::npos) return std::string_view::npos;
      const std::string_view inner = html_.substr(pos + 3, close - pos - 3);
      if (inner.size() >= max_piece_bytes || ends_with_colon(inner)) return std::string_view::npos;
      pieces.push_back(inner);
      pos = close + 4;
    }
  }

  // The end of a list's opening and its first item's at `pos`, npos when
  // none starts there. A numbered list that starts past 1 carries on the
  // list before it, which its start attribute counts on from.
  size_t opening_end(size_t pos) const {
    if (html_.substr(pos, open_tag_.size()) != open_tag_) return std::string_view::npos;
    pos += open_tag_.size();
    constexpr std::string_view start = " start=\"";
    if (html_.substr(pos, start.size()) == start) {
      pos += start.size();
      while (pos < html_.size() && html_[pos] >= '0' && html_[pos] <= '9') ++pos;
      if (html_.substr(pos, 1) != "\"") return std::string_view::npos;
      ++pos;
    }
    constexpr std::string_view rest = "><li>";
    return html_.substr(pos, rest.size()) == rest ? pos + rest.size() : std::string_view::npos;
  }

  std::string_view html_;
  std::string close_tag_;
  std::string open_tag_;
  ForwardFinder paragraph_ends_;
};

}  // namespace

std::string merge_lists(std::string_view html) {
  const std::string unordered = ListMerger(html, "ul").run();
  return ListMerger(unordered, "ol").run();
}

}  // namespace quirelle
