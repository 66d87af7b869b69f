#include "html/document/document_outline.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <unordered_set>

#include "document/access.h"
#include "html/document/html_scan.h"
#include "document/links.h"
#include "text/base_encodings.h"
#include "text/escape_html.h"
#include "text/unicode.h"
#include "document/utf8.h"

namespace quirelle {
namespace {

// Bookmarks nest a few levels; the bounds end malformed trees.
constexpr int max_outline_depth = 32;
constexpr size_t max_outline_items = 100000;
// Placed headings a title match may skip, when a text pass changed one.
constexpr size_t placed_lookahead = 64;
// Bytes of a match key a heading's first line needs to stand for a longer
// outline title.
constexpr size_t min_heading_prefix = 8;
// Entries times elements of one page above which titles are not searched.
constexpr size_t max_match_work = size_t(1) << 22;

// A PDF text string: UTF-16BE or UTF-8 after their byte order marks,
// PDFDocEncoding otherwise.
std::string decode_text_string(std::string_view bytes) {
  std::string out;
  if (bytes.starts_with("\xFE\xFF")) {
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      char32_t unit = char32_t(uint8_t(bytes[i])) << 8 | uint8_t(bytes[i + 1]);
      if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
        const char32_t low = char32_t(uint8_t(bytes[i + 2])) << 8 | uint8_t(bytes[i + 3]);
        if (low >= 0xDC00 && low < 0xE000) {
          unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
          i += 2;
        }
      }
      append_utf8(out, is_scalar_value(unit) ? unit : U'\uFFFD');
    }
    return out;
  }
  if (bytes.starts_with("\xEF\xBB\xBF")) return utf8_with_replacement(bytes.substr(3));
  const EncodingTable& table = base_encoding_table(BaseEncoding::pdf_doc);
  for (unsigned char c : bytes)
    if (char32_t cp = table[c]) append_utf8(out, cp);
  return out;
}

// White space runs become one space; the ends are trimmed.
std::string collapse_whitespace(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    const char32_t cp = next_code_point(text, i);
    if (is_whitespace_only(text.substr(start, i - start)) || cp < 0x20) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out.append(text, start, i - start);
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

struct OutlineReader {
  const Document& doc;
  PageOfObject pages;
  std::unordered_map<std::string, ResolvedDestination> names;
  std::unordered_set<const Dictionary*> seen;
  std::vector<DocumentOutlineItem> items;

  std::optional<uint32_t> page_of(const Object* target) const {
    const Object* t = resolve_object(doc, target);
    auto name = as_name(t);
    if (!name) name = as_string(t);
    if (name) {
      auto it = names.find(std::string(*name));
      return it == names.end() ? std::nullopt : std::optional(it->second.page);
    }
    auto dest = resolve_destination(doc, pages, t);
    return dest ? std::optional(dest->page) : std::nullopt;
  }

  std::optional<uint32_t> page_of_item(const Dictionary& item) const {
    if (const Dictionary* action = dict_entry(doc, item, "A")) {
      if (as_name(resolved_entry(doc, *action, "S")) != "GoTo") return std::nullopt;
      return page_of(action->find("D"));
    }
    return page_of(item.find("Dest"));
  }

  // The siblings from `first` on, each followed by its children.
  void walk(const Dictionary* item, int depth) {
    for (; item && depth <= max_outline_depth && items.size() < max_outline_items;
         item = dict_entry(doc, *item, "Next")) {
      if (!seen.insert(item).second) return;
      auto title = as_string(resolved_entry(doc, *item, "Title"));
      auto page = page_of_item(*item);
      std::string text = title ? collapse_whitespace(decode_text_string(*title)) : std::string();
      if (page && !text.empty()) items.push_back({std::move(text), *page, uint8_t(std::min(depth + 1, 6))});
      walk(dict_entry(doc, *item, "First"), depth + 1);
    }
  }
};

// The text a title match compares: lower case, without white space and
// ASCII punctuation, so that "2.1 Data" meets "2.1. Data".
std::string match_key(std::string_view text) {
  std::string key;
  for (char c : lower_case(text))
    if (static_cast<unsigned char>(c) >= 0x80 || std::isalnum(static_cast<unsigned char>(c))) key += c;
  return key;
}

constexpr std::string_view code_open = "<pre><code>", code_close = "</code></pre>";

// The key without a leading section number ("2.1 Data" gives "data"): an
// outline often names a numbered heading by its words only.
std::string unnumbered_key(std::string_view text) {
  text = trim_whitespace(text);
  size_t i = 0;
  while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.')) ++i;
  if (i == 0 || i == text.size() || text[i] != ' ') return match_key(text);
  return match_key(text.substr(i));
}

// Sections that outlines often leave out: the contents and the back matter.
constexpr std::array<std::string_view, 8> unlisted_sections = {
    "contents", "references", "bibliography", "index", "acknowledgements", "acknowledgments", "appendix", "glossary"};

// The heading names such a section: one of the words, capitalised, with
// nothing but white space and a final full stop or colon around it.
bool unlisted_section(std::string_view inner) {
  const std::string text = heading_text(inner);
  std::string_view t = trim_whitespace(text);
  if (!t.empty() && (t.back() == '.' || t.back() == ':')) t.remove_suffix(1);
  if (t.empty() || !(t.front() >= 'A' && t.front() <= 'Z')) return false;
  const std::string lower = lower_case(t);
  return std::find(unlisted_sections.begin(), unlisted_sections.end(), lower) != unlisted_sections.end();
}

// A heading, a paragraph or a line of code in a page fragment: where an
// entry's title can stand.
struct Element {
  size_t start = 0, inner_start = 0, inner_end = 0, end = 0;
  int level = 0;  // 0 for a paragraph, -1 for a line of code
  std::string key, unnumbered;
};

// Each line of the code block at `pos`, which is "<pre><code>": a title set
// in a typewriter font beside its text can end up there.
size_t add_code_lines(std::string_view html, size_t pos, std::vector<Element>& out) {
  const size_t start = pos + code_open.size();
  const size_t close = html.find(code_close, start);
  if (close == std::string_view::npos) return html.size();
  for (size_t line = start; line < close;) {
    const size_t newline = std::min(html.find('\n', line), close);
    const size_t end = newline < close ? newline + 1 : close;
    const std::string_view text = html.substr(line, newline - line);
    out.push_back({line, line, newline, end, -1, match_key(text), unnumbered_key(text)});
    line = end;
  }
  return close + code_close.size();
}

std::vector<Element> fragment_elements(std::string_view html) {
  std::vector<Element> out;
  for (size_t pos = 0; (pos = html.find('<', pos)) != std::string_view::npos;) {
    int level = 0;
    std::string close;
    if (html.substr(pos).starts_with(code_open)) {
      pos = add_code_lines(html, pos, out);
      continue;
    }
    if (html.substr(pos).starts_with("<p>")) {
      close = "</p>";
    } else if (pos + 3 < html.size() && html[pos + 1] == 'h' && html[pos + 2] >= '1' && html[pos + 2] <= '6' &&
               html[pos + 3] == '>') {
      level = html[pos + 2] - '0';
      close = "</h" + std::string(1, html[pos + 2]) + ">";
    } else {
      ++pos;
      continue;
    }
    const size_t inner = pos + (level ? 4 : 3);
    const size_t end = html.find(close, inner);
    if (end == std::string_view::npos) break;
    const std::string text = heading_text(html.substr(inner, end - inner));
    out.push_back({pos, inner, end, end + close.size(), level, match_key(text), unnumbered_key(text)});
    pos = end + close.size();
  }
  return out;
}

// After the page opening and the anchors of its named destinations.
size_t content_start(std::string_view html) {
  size_t pos = 0;
  if (html.starts_with("<section data-page=")) pos = html.find('\n') + 1;
  if (html.substr(pos).starts_with("<a id=")) {
    const size_t line_end = html.find('\n', pos);
    pos = line_end == std::string_view::npos ? html.size() : line_end + 1;
  }
  return pos;
}

std::string heading(int level, std::string_view inner) {
  const std::string n = std::to_string(level);
  return "<h" + n + ">" + std::string(inner) + "</h" + n + ">";
}

}  // namespace

std::vector<DocumentOutlineItem> read_document_outline(const Document& doc) {
  const Dictionary* catalog = catalog_dict(doc);
  const Dictionary* root = catalog ? dict_entry(doc, *catalog, "Outlines") : nullptr;
  if (!root) return {};
  OutlineReader reader{doc, page_of_object(doc), {}, {}, {}};
  reader.names = destinations_by_name(doc, reader.pages);
  reader.walk(dict_entry(doc, *root, "First"), 1);
  return std::move(reader.items);
}

std::string follow_outline(std::string_view fragment, const std::vector<const DocumentOutlineItem*>& entries,
                           bool first_page, OutlineCursor& cursor, std::vector<PlacedHeading>& placed) {
  uint8_t& current_level = cursor.current_level;
  const std::vector<Element> elements = fragment_elements(fragment);
  std::vector<int> outline_level(elements.size(), 0);
  // Bytes of a paragraph's inner HTML that are the title, when the title ran
  // into the text after it; 0 when the element is the title.
  std::vector<size_t> lead(elements.size(), 0);
  // Headings to insert: (position in the fragment, entry), in order.
  std::vector<std::pair<size_t, const DocumentOutlineItem*>> inserted;
  std::vector<std::string> keys, unnumbered, escaped;
  for (const DocumentOutlineItem* entry : entries) {
    keys.push_back(match_key(entry->title));
    unnumbered.push_back(unnumbered_key(entry->title));
    escaped.push_back(escape_html(entry->title) + " ");
  }
  // 1 when element i is entry k's title, numbered or not; 2 when a
  // paragraph starts with it.
  auto match = [&](size_t i, size_t k) {
    if (keys[k].empty()) return 0;
    const Element& e = elements[i];
    if (e.key == keys[k] || e.unnumbered == keys[k] || (e.key == unnumbered[k] && !e.key.empty())) return 1;
    // A heading set over two lines keeps only its first line as a heading.
    if (e.level > 0 && e.unnumbered.size() >= min_heading_prefix && unnumbered[k].starts_with(e.unnumbered))
      return 1;
    const std::string_view inner =
        fragment.substr(elements[i].inner_start, elements[i].inner_end - elements[i].inner_start);
    return elements[i].level == 0 && inner.size() > escaped[k].size() && inner.starts_with(escaped[k]) ? 2 : 0;
  };
  // The first element from `from` on that is entry k's title in the given
  // way; the number of elements when there is none.
  auto first_match = [&](size_t from, size_t k, int kind) {
    size_t i = from;
    while (k < entries.size() && i < elements.size() && match(i, k) != kind) ++i;
    return k < entries.size() ? i : elements.size();
  };
  // Columns can put the page's headings in another order than the
  // outline's: after the elements that follow the entries before, any
  // element not yet taken will do.
  auto find_entry = [&](size_t from, size_t k, int kind) {
    size_t found = first_match(from, k, kind);
    if (found == elements.size())
      for (found = 0; found < elements.size() && (outline_level[found] || match(found, k) != kind);) ++found;
    return found;
  };
  size_t next = 0, insert_at = content_start(fragment);
  // Nothing goes before the document title.
  if (first_page && !elements.empty() && elements[0].level == 1) next = 1, insert_at = elements[0].end;
  // A page with absurdly many entries and elements only gets headings.
  const bool search = entries.size() * elements.size() <= max_match_work;
  for (size_t k = 0; k < entries.size(); ++k) {
    // The title standing alone wins over a paragraph that starts with it.
    int kind = 1;
    size_t found = search ? find_entry(next, k, kind) : elements.size();
    if (search && found == elements.size()) found = find_entry(next, k, kind = 2);
    if (found == elements.size()) {
      inserted.emplace_back(insert_at, entries[k]);
      continue;
    }
    // A title printed twice on its page (a running header naming the entry
    // that starts lower down) stands for the entry the second time: take the
    // last occurrence before the next entry's title.
    const size_t bound = first_match(found + 1, k + 1, 1);
    for (size_t i = found + 1; i < bound; ++i)
      if (!outline_level[i] && match(i, k) == kind) found = i;
    outline_level[found] = entries[k]->level;
    if (kind == 2) lead[found] = escaped[k].size() - 1;
    if (found + 1 > next) {
      next = found + 1;
      insert_at = elements[found].end;
    }
  }
  std::string out;
  out.reserve(fragment.size() + 64 * inserted.size());
  size_t copied = 0, pending = 0;
  auto insert_until = [&](size_t pos) {
    for (; pending < inserted.size() && inserted[pending].first <= pos; ++pending) {
      out.append(fragment, copied, inserted[pending].first - copied);
      copied = inserted[pending].first;
      const DocumentOutlineItem& entry = *inserted[pending].second;
      out += heading(entry.level, escape_html(entry.title));
      current_level = entry.level;
      cursor.current_printed = false;
      placed.push_back({entry.page, entry.level, entry.title});
    }
  };
  for (size_t i = 0; i < elements.size(); ++i) {
    const Element& e = elements[i];
    insert_until(e.start);
    const std::string_view inner = fragment.substr(e.inner_start, e.inner_end - e.inner_start);
    int level = outline_level[i];
    if (level) {
      current_level = uint8_t(level);
      cursor.current_printed = true;
      if (e.level > 0) cursor.level_of_layout[size_t(e.level)] = uint8_t(level);
      placed.push_back({entries.front()->page, uint8_t(level), heading_text(inner.substr(0, lead[i] ? lead[i] : inner.size()))});
    } else if (e.level > 0 && current_level && !(first_page && e.level == 1)) {
      // A back-matter heading the outline leaves out ("References") stands
      // where printed headings of its layout level stand; any other, or one
      // after an entry the page does not print, belongs to the entry it
      // follows.
      const uint8_t known = cursor.level_of_layout[size_t(e.level)];
      const bool beside = known && cursor.current_printed && unlisted_section(inner);
      level = beside ? int(known) : std::max<int>(e.level, std::min(current_level + 1, 6));
      if (level == e.level) continue;
    } else {
      continue;
    }
    out.append(fragment, copied, e.start - copied);
    copied = e.end;
    if (lead[i]) {
      out += heading(level, inner.substr(0, lead[i])) + "<p>";
      out.append(inner.substr(lead[i] + 1));
      out += "</p>";
      continue;
    }
    // A title line leaves its code block, which goes on around it.
    if (e.level < 0) out += code_close;
    out += heading(level, inner);
    if (e.level < 0) out += code_open;
  }
  insert_until(fragment.size());
  out.append(fragment, copied);
  const std::string empty_block = std::string(code_open) + std::string(code_close);
  for (size_t pos = 0; (pos = out.find(empty_block, pos)) != std::string::npos;) out.erase(pos, empty_block.size());
  return out;
}

void set_outline_pages(std::vector<OutlineEntry>& entries, const std::vector<PlacedHeading>& placed) {
  size_t next = 0;
  for (OutlineEntry& entry : entries) {
    const size_t end = std::min(placed.size(), next + placed_lookahead);
    for (size_t i = next; i < end; ++i)
      if (placed[i].level == entry.level && placed[i].text == entry.title) {
        entry.page = placed[i].page;
        next = i + 1;
        break;
      }
  }
}

}  // namespace quirelle
