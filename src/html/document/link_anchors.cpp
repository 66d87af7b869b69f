/*
 * Builds the per-page maps the HTML conversion uses: link targets keyed by the page holding the
 * link, and anchors keyed by the page they mark. Names go through sanitize_id on both sides, so an
 * href "#name" matches the id of the anchor written for that destination.
 */
#include "html/document/link_anchors.h"

#include <algorithm>
#include <set>

#include "document/utf8.h"

namespace quirelle {

std::string sanitize_id(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                c == '_' || c == '-';
    if (keep) {
      out += char(c);
      ++i;
    } else {
      // For "a é" the result is "a--": the space and the two-byte é each give one '-'.
      next_code_point(text, i);  // one '-' per character, not per byte
      out += '-';
    }
  }
  return out;
}

std::map<uint32_t, std::vector<LinkTarget>> links_by_page(const std::vector<LinkRecord>& links) {
  std::map<uint32_t, std::vector<LinkTarget>> out;
  for (const auto& link : links) {
    // A name that no destination defines has no anchor to land on: its text
    // stays plain rather than pointing nowhere.
    if (!link.uri && !link.dest_page) continue;
    LinkTarget target;
    // A URI takes precedence; then the sanitized destination name; otherwise "#page-N", which
    // add_page_anchors provides.
    if (link.uri)
      target.href = *link.uri;
    else if (link.dest_name)
      target.href = "#" + sanitize_id(*link.dest_name);
    else
      target.href = "#page-" + std::to_string(link.dest_page.value_or(0));
    std::copy(link.rect, link.rect + 4, target.rect);
    out[link.page].push_back(std::move(target));
  }
  return out;
}

std::map<uint32_t, std::vector<NamedAnchor>> anchors_by_page(const std::vector<NamedDestination>& named) {
  std::map<uint32_t, std::vector<NamedAnchor>> out;
  for (const auto& d : named) out[d.page].push_back({sanitize_id(d.name), d.top_present, d.top});
  return out;
}

void add_page_anchors(std::map<uint32_t, std::vector<NamedAnchor>>& anchors, const std::vector<LinkRecord>& links) {
  std::set<uint32_t> targets;
  for (const auto& link : links)
    if (!link.uri && !link.dest_name && link.dest_page) targets.insert(*link.dest_page);
  for (uint32_t page : targets) anchors[page].push_back({"page-" + std::to_string(page), false, 0});
}

}  // namespace quirelle
