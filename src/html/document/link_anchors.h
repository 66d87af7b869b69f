#pragma once
// The per-page link targets and named anchors the HTML conversion writes,
// made from the link annotations and named destinations.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "document/links.h"
#include "html/page/link_target.h"

namespace quirelle {

// Every character but ASCII letters, digits, '.', '_' and '-' becomes '-'.
std::string sanitize_id(std::string_view text);

// The links the HTML can follow: URIs, named destinations that resolve to a
// page (whose anchor that page writes) and pages; a name nothing defines is
// left out.
std::map<uint32_t, std::vector<LinkTarget>> links_by_page(const std::vector<LinkRecord>& links);
std::map<uint32_t, std::vector<NamedAnchor>> anchors_by_page(const std::vector<NamedDestination>& named);
// In mode "section" pages carry no id of their own: each page a link points
// at by number gets the anchor "page-N" that its "#page-N" href names.
void add_page_anchors(std::map<uint32_t, std::vector<NamedAnchor>>& anchors, const std::vector<LinkRecord>& links);

}  // namespace quirelle
