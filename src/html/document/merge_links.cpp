// Split links: a link annotation that covers two text lines is written as
// two links to the same target with a line break between them.

#include <optional>

#include "html/document/html_scan.h"
#include "html/document/repair_passes.h"

namespace quirelle {
namespace {

constexpr std::string_view anchor_prefix = "<a href=\"";
constexpr std::string_view anchor_close = "</a>";

struct AnchorStart {
  std::string_view target;
  size_t end = 0;  // after the tag's '>'
};

class AnchorReader {
 public:
  explicit AnchorReader(std::string_view html) : html_(html), quotes_(html, "\""), tag_ends_(html, ">") {}

  // The anchor start tag at `pos`: `<a href="`, the target up to the next
  // quote, and the tag up to the next '>' after it.
  std::optional<AnchorStart> at(size_t pos) {
    if (html_.substr(pos, anchor_prefix.size()) != anchor_prefix) return std::nullopt;
    const size_t target = pos + anchor_prefix.size();
    const size_t quote = quotes_.find(target);
    if (quote == std::string_view::npos) return std::nullopt;
    const size_t tag_end = tag_ends_.find(quote + 1);
    if (tag_end == std::string_view::npos) return std::nullopt;
    return AnchorStart{html_.substr(target, quote - target), tag_end + 1};
  }

 private:
  std::string_view html_;
  ForwardFinder quotes_;
  ForwardFinder tag_ends_;
};

}  // namespace

std::string merge_split_links(std::string_view html) {
  std::string out;
  out.reserve(html.size());
  AnchorReader anchors(html);
  // Target of the link last opened, while it is open.
  std::string_view current;
  bool in_link = false;
  size_t copied = 0;
  for (size_t pos = html.find('<'); pos != std::string_view::npos; pos = html.find('<', pos)) {
    if (const auto start = anchors.at(pos)) {
      current = start->target;
      in_link = true;
      pos = start->end;  // the tag is copied with the text around it
      continue;
    }
    if (html.substr(pos, anchor_close.size()) != anchor_close) {
      ++pos;
      continue;
    }
    const size_t after_close = pos + anchor_close.size();
    const size_t next = skip_unicode_whitespace(html, after_close);
    const auto again = in_link ? anchors.at(next) : std::nullopt;
    if (again && again->target == current) {
      // Drop "</a>" and the second start tag; keep the white space between.
      out.append(html, copied, pos - copied);
      out.append(html, after_close, next - after_close);
      copied = pos = again->end;
      continue;
    }
    in_link = false;
    pos = after_close;
  }
  out.append(html, copied);
  return out;
}

}  // namespace quirelle
