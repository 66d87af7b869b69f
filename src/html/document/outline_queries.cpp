#include "html/document/outline_queries.h"

#include <algorithm>
#include <cstdint>

#include "html/document/html_scan.h"
#include "text/unicode.h"

namespace quirelle {
namespace {

constexpr std::string_view item_start = "<li ";
constexpr std::string_view section_close = "</section>";
constexpr std::string_view id_prefix = "sec-";

// The title of a table-of-contents item: the link text after the item's and
// the link's opening tags.
std::string item_title(std::string_view piece) {
  const size_t first = piece.find('>');
  const size_t second = first == std::string_view::npos ? first : piece.find('>', first + 1);
  if (second == std::string_view::npos) return {};
  const std::string_view rest = piece.substr(second + 1);
  return heading_text(rest.substr(0, rest.find("</a>")));
}

std::optional<OutlineEntry> read_item(std::string_view piece) {
  const auto anchor = attribute_value(piece, "href=\"#");
  if (!anchor || anchor->empty()) return std::nullopt;
  const auto level = attribute_value(piece, "data-level=\"");
  const auto page = attribute_value(piece, "data-page=\"");
  return OutlineEntry{item_title(piece), page ? parse_unsigned<uint32_t>(*page).value_or(0) : 0,
                      level ? parse_unsigned<uint8_t>(*level).value_or(0) : uint8_t(0), std::string(*anchor)};
}

// Mode "section": the section element carrying the id, through the
// "</section>" that balances it (or the end of the document).
std::optional<std::string_view> section_element(std::string_view html, const std::string& id) {
  const size_t start = html.find("<section id=\"" + id + "\">");
  if (start == std::string_view::npos) return std::nullopt;
  ForwardFinder opens(html, "<section"), closes(html, section_close);
  int depth = 0;
  for (size_t pos = start;;) {
    const size_t open = opens.find(pos), close = closes.find(pos);
    if (close == std::string_view::npos) break;
    if (open < close) {
      ++depth;
      pos = open + 1;
    } else if (--depth == 0) {
      return html.substr(start, close + section_close.size() - start);
    } else {
      pos = close + 1;
    }
  }
  return html.substr(start);
}

// Where the heading carrying `id` starts: the last "<h" before the id.
std::optional<size_t> heading_start(std::string_view html, const std::string& id, size_t from) {
  const size_t match = html.find("id=\"" + id + "\"", from);
  if (match == std::string_view::npos) return std::nullopt;
  const size_t start = html.rfind("<h", match);
  return start == std::string_view::npos ? match : start;
}

// Mode "page": from the entry's heading to the next heading of the same or
// a higher level, or to the end of the body.
std::optional<std::string_view> heading_span(std::string_view html, const std::vector<OutlineEntry>& entries,
                                             size_t index) {
  const size_t match = html.find("id=\"" + entries[index].anchor_id + "\"");
  if (match == std::string_view::npos) return std::nullopt;
  const size_t start = html.rfind("<h", match);
  if (start == std::string_view::npos) return std::nullopt;
  // Only the first later entry of the same or a higher level decides; when
  // its id is missing the end of the body does.
  std::optional<size_t> end;
  for (size_t i = index + 1; i < entries.size(); ++i)
    if (entries[i].level <= entries[index].level) {
      end = heading_start(html, entries[i].anchor_id, match);
      break;
    }
  if (!end) end = std::min(html.find("</body>", start), html.size());
  return html.substr(start, std::max(*end, start) - start);
}

// An id as toc() gives it names its entry before any rule on words, since
// ids are unique and titles are not. Otherwise the first entry whose id
// starts with the slug of `name`, or with the id `name` begins to spell
// ("sec-3" for "sec-3.1-traces"), or whose title holds `name`.
std::optional<size_t> matching_entry(const std::vector<OutlineEntry>& entries, std::string_view name) {
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].anchor_id == name) return i;
  const std::string lname = lower_case(name);
  const std::string slug = heading_slug(name);
  const std::string id_slug = lname.starts_with(id_prefix) ? heading_slug(name.substr(id_prefix.size())) : slug;
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string& id = entries[i].anchor_id;  // a prefix match covers the equal slug
    if (id.starts_with(slug) || id.starts_with(id_slug)) return i;
    if (lower_case(entries[i].title).find(lname) != std::string::npos) return i;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string_view> attribute_value(std::string_view text, std::string_view key) {
  const size_t key_at = text.find(key);
  if (key_at == std::string_view::npos) return std::nullopt;
  const size_t start = key_at + key.size();
  const size_t quote = text.find('"', start);
  if (quote == std::string_view::npos) return std::nullopt;
  return text.substr(start, quote - start);
}

std::vector<OutlineEntry> parse_toc_nav(std::string_view html) {
  const size_t open = html.find("<nav>");
  const size_t close = html.find("</nav>");
  if (open == std::string_view::npos || close == std::string_view::npos || close <= open) return {};
  const std::string_view nav = html.substr(open, close - open);
  std::vector<OutlineEntry> entries;
  for (size_t pos = 0;;) {
    const size_t next = nav.find(item_start, pos);
    if (auto entry = read_item(nav.substr(pos, next - pos))) entries.push_back(std::move(*entry));
    if (next == std::string_view::npos) break;
    pos = next + item_start.size();
  }
  return entries;
}

std::optional<std::string> find_section(std::string_view html, const std::vector<OutlineEntry>& entries,
                                        std::string_view name) {
  const auto index = matching_entry(entries, name);
  if (!index) return std::nullopt;
  auto found = section_element(html, entries[*index].anchor_id);
  if (!found) found = heading_span(html, entries, *index);
  if (!found) return std::nullopt;
  return std::string(trim_whitespace(*found));
}

}  // namespace quirelle
