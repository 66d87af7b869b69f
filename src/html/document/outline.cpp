/*
 * Gives every heading with non-empty text an anchor id and records it as an outline entry, in one
 * of two ways: by rewriting the heading's opening tag (mode "page") or by opening a nested section
 * before the heading (mode "section"). Both modes build an OutlineScan, which gathers the
 * document's existing ids first so that ids made by heading_slug and unique_id do not repeat them.
 * Each mode then walks forward, copying unchanged spans and splicing in new tags. build_toc_nav
 * turns the entries into linked list items, and insert_after_body places such text right after the
 * body's opening tag.
 */
#include "html/document/outline.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "html/document/html_scan.h"
#include "html/document/link_anchors.h"
#include "text/escape_html.h"
#include "text/unicode.h"

namespace quirelle {
namespace {

constexpr std::string_view body_open = "<body>\n";
constexpr std::string_view body_close = "</body>";
constexpr std::string_view page_attribute = "data-page=\"";

// Decodes the entities escape_html writes, plus "&#39;", left to right; a
// decoded '&' never starts another entity.
std::string decode_entities(std::string_view text) {
  static constexpr std::pair<std::string_view, char> entities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
  std::string out;
  out.reserve(text.size());
  // Example: "&amp;lt;" matches "&amp;" at i, writes '&' and skips 5 bytes, so "lt;" is then
  // copied as plain text and the result is "&lt;".
  for (size_t i = 0; i < text.size();) {
    const auto entity = text[i] != '&' ? std::end(entities)
                                       : std::find_if(std::begin(entities), std::end(entities),
                                                      [&](const auto& e) { return text.substr(i).starts_with(e.first); });
    if (entity == std::end(entities)) {
      out += text[i++];
    } else {
      out += entity->second;
      i += entity->first.size();
    }
  }
  return out;
}

IdSet collect_ids(std::string_view html) {
  IdSet ids;
  for_each_id_value(html, [&](size_t start, size_t end) { ids.ids.emplace(html.substr(start, end - start)); });
  return ids;
}

// Shared state of one outline run: the heading and attribute finders, the
// id set and the entries collected so far.
struct OutlineScan {
  // The ids are gathered before any entry is added, so unique_id sees every id already in the
  // input.
  explicit OutlineScan(std::string_view text)
      : html(text), ids(collect_ids(text)), headings(text), heading_starts(text, "<h") {}

  std::string_view html;
  IdSet ids;
  HeadingScanner headings;
  ForwardFinder heading_starts;
  OutlineResult result;

  // The heading at `pos` with its non-empty text, or nothing.
  std::optional<std::pair<HeadingTag, std::string>> titled_heading(size_t pos) {
    const auto heading = headings.at(pos);
    if (!heading) return std::nullopt;
    std::string text = heading_text(heading->inner(html));
    if (text.empty()) return std::nullopt;
    return std::pair{*heading, std::move(text)};
  }

  // Registers the heading's entry and returns its anchor id.
  const std::string& add_entry(const HeadingTag& heading, std::string text, uint32_t page) {
    std::string id = unique_id(heading_slug(text), ids);
    result.entries.push_back({std::move(text), page, uint8_t(heading.level), std::move(id)});
    // The returned reference points into the entries vector, so callers use it at once, before
    // another push_back could move the entries.
    return result.entries.back().anchor_id;
  }
};

// Mode "page": the anchor goes on the heading tag; each heading records the
// page of the page section it sits in.
OutlineResult anchor_headings(std::string_view html) {
  OutlineScan scan(html);
  ForwardFinder page_attributes(html, page_attribute);
  ForwardFinder quotes(html, "\"");
  std::string& out = scan.result.html;
  out.reserve(html.size() + 512);
  uint32_t page = 0;
  size_t copied = 0;
  for (size_t pos = 0;;) {
    const size_t attribute = page_attributes.find(pos);
    const size_t start = scan.heading_starts.find(pos);
    // npos is the largest size_t, so when one finder has no more matches the comparison below
    // always picks the other.
    if (attribute == std::string_view::npos && start == std::string_view::npos) break;
    if (attribute < start) {
      pos = attribute + page_attribute.size();
      const size_t quote = quotes.find(pos);
      // Without a closing quote, pos has already moved past the attribute and the page number
      // stays as it was.
      if (quote == std::string_view::npos) continue;
      // A value that does not parse leaves the previous page number in force.
      if (auto number = parse_unsigned<uint32_t>(html.substr(pos, quote - pos))) page = *number;
      continue;
    }
    auto heading = scan.titled_heading(start);
    if (!heading) {
      const auto tag = scan.headings.at(start);
      // copied is not advanced, so the heading reaches the output later, together with the next
      // span that is copied.
      pos = tag ? tag->end : start + 1;  // an empty heading is copied as it is
      continue;
    }
    const auto& [tag, text] = *heading;
    out.append(html, copied, start - copied);
    // An h2 reading "3.1 Results" becomes <h2 id="sec-3.1-results">. The old opening tag and its
    // attributes are dropped, and everything from inner_start to end is kept.
    out += "<h" + std::to_string(tag.level) + " id=\"" + scan.add_entry(tag, std::move(text), page) + "\">";
    out.append(html, tag.inner_start, tag.end - tag.inner_start);
    copied = pos = tag.end;
  }
  out.append(html, copied);
  return std::move(scan.result);
}

// Mode "section": each heading opens a section carrying its anchor, which
// holds everything up to the next heading of the same or a higher level.
OutlineResult wrap_sections(std::string_view html) {
  OutlineScan scan(html);
  std::string& out = scan.result.html;
  out.reserve(html.size() + 512);
  const size_t body = html.find(body_open);
  // Without "<body>\n" the document is returned as it is and has no entries.
  if (body == std::string_view::npos) {
    out = html;
    return std::move(scan.result);
  }
  ForwardFinder body_closes(html, body_close);
  std::vector<int> open_levels;  // innermost last
  // Closes the innermost open sections while their level is min_level or deeper; passing 0 closes
  // all of them.
  auto close_sections = [&](int min_level) {
    while (!open_levels.empty() && open_levels.back() >= min_level) {
      out += "</section>";
      open_levels.pop_back();
    }
  };
  size_t copied = 0;
  for (size_t pos = body + body_open.size();;) {
    const size_t end = body_closes.find(pos);
    const size_t start = scan.heading_starts.find(pos);
    if (end == std::string_view::npos && start == std::string_view::npos) break;
    // Every open section closes before "</body>". copied stays at the tag, so the tag itself is
    // copied with the next span.
    if (end < start) {
      out.append(html, copied, end - copied);
      close_sections(0);
      copied = end;
      pos = end + body_close.size();
      continue;
    }
    auto heading = scan.titled_heading(start);
    if (!heading) {
      const auto tag = scan.headings.at(start);
      pos = tag ? tag->end : start + 1;
      continue;
    }
    auto& [tag, text] = *heading;
    out.append(html, copied, start - copied);
    // With levels [1, 2, 3] open, a new h2 closes the sections for 3 and 2, leaves [1], and then
    // pushes 2.
    close_sections(tag.level);
    out += "<section id=\"" + scan.add_entry(tag, std::move(text), 0) + "\">";
    open_levels.push_back(tag.level);
    copied = start;  // the heading itself follows unchanged
    pos = tag.end;
  }
  out.append(html, copied);
  return std::move(scan.result);
}

}  // namespace

std::string heading_text(std::string_view inner_html) {
  return std::string(trim_whitespace(decode_entities(strip_tags(inner_html))));
}

std::string heading_slug(std::string_view text) {
  std::string slug = "sec-" + sanitize_id(lower_case(text));
  while (slug.back() == '-') slug.pop_back();
  return slug;
}

std::string unique_id(std::string_view slug, IdSet& ids) {
  std::string id(slug);
  if (ids.ids.insert(id).second) return id;
  // The suffix counter is kept per slug, starting at 2. If "sec-intro" is taken, the first repeat
  // gets "sec-intro-2" and the next starts trying at 3 instead of retrying 2.
  unsigned& n = ids.next_suffix.try_emplace(id, 2).first->second;
  do id = std::string(slug) + "-" + std::to_string(n++);
  while (!ids.ids.insert(id).second);
  return id;
}

OutlineResult outline_pass(std::string_view html, bool section_mode) {
  return section_mode ? wrap_sections(html) : anchor_headings(html);
}

std::string build_toc_nav(const std::vector<OutlineEntry>& entries, bool with_pages) {
  std::string nav = "<nav><ul>";
  bool item_open = false, sublist_open = false;
  for (const auto& entry : entries) {
    if (entry.level > max_toc_level) continue;
    const std::string link = "<a href=\"#" + entry.anchor_id + "\">" + escape_html(entry.title) + "</a>";
    std::string item = "<li data-level=\"" + std::to_string(entry.level) + "\"";
    if (with_pages) item += " data-page=\"" + std::to_string(entry.page) + "\"";
    item += ">" + link;
    // Level-3 items close their own li at once, and the nested ul opens only once under each
    // parent item.
    if (entry.level == 3) {
      // Nested under the item before it; without one it stands at the top.
      if (item_open && !sublist_open) nav += "<ul>";
      nav += item + "</li>";
      // With no item open before it, no sublist is started, so the level-3 item stays at the top
      // level.
      sublist_open = sublist_open || item_open;
      continue;
    }
    // A level-1 or level-2 entry first closes the pending sublist and the previous item. Its own
    // li stays open so that level-3 entries can nest inside it.
    if (sublist_open) nav += "</ul>";
    if (item_open) nav += "</li>";
    nav += item;
    item_open = true;
    sublist_open = false;
  }
  if (sublist_open) nav += "</ul>";
  if (item_open) nav += "</li>";
  return nav + "</ul></nav>\n";
}

std::string insert_after_body(std::string_view html, std::string_view text) {
  const size_t body = html.find(body_open);
  std::string out(html);
  // The text goes after the newline that ends "<body>\n".
  if (body != std::string_view::npos) out.insert(body + body_open.size(), text);
  return out;
}

}  // namespace quirelle
