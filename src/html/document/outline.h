#pragma once
// The outline of a converted document: every heading gets an anchor, the
// document is wrapped into nested sections (mode "section") or the anchor
// goes on the heading itself (mode "page"), and the entries make the table
// of contents.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quirelle {

struct OutlineEntry {
  std::string title;  // heading text: tags removed, entities decoded, trimmed
  uint32_t page = 0;  // page section holding the heading in mode "page"; 0 otherwise
  uint8_t level = 0;  // 1 to 6
  std::string anchor_id;

  bool operator==(const OutlineEntry&) const = default;
};

// The text of a heading's inner HTML: tags removed, the five entities HTML
// escaping writes decoded (in one pass, so "&amp;lt;" gives "&lt;"), white
// space trimmed.
std::string heading_text(std::string_view inner_html);
// "sec-" and the sanitised lower case of the text, without trailing '-':
// "3.1 Results" gives "sec-3.1-results".
std::string heading_slug(std::string_view text);
// The id values in use in a document.
struct IdSet {
  std::unordered_set<std::string> ids;
  // Per slug, the first suffix not yet known to be taken: ids only join the
  // set, so a document with thousands of equal headings stays linear.
  std::unordered_map<std::string, unsigned> next_suffix;
};

// The slug, or the slug with the first free suffix "-2", "-3"... when the
// set already holds it; the result joins the set.
std::string unique_id(std::string_view slug, IdSet& ids);

struct OutlineResult {
  std::string html;
  std::vector<OutlineEntry> entries;  // document order
};

// Anchors every heading with non-empty text and collects the entries.
OutlineResult outline_pass(std::string_view html, bool section_mode);

// Deeper headings get anchors and sections but stay out of the table of
// contents.
inline constexpr uint8_t max_toc_level = 3;

// The table of contents for levels 1 to 3: "<nav><ul>...</ul></nav>\n", with
// level-3 entries nested under the level-1 or level-2 entry before them.
std::string build_toc_nav(const std::vector<OutlineEntry>& entries, bool with_pages);

// `text` inserted right after the first "<body>\n"; the document unchanged
// when it has none.
std::string insert_after_body(std::string_view html, std::string_view text);

}  // namespace quirelle
