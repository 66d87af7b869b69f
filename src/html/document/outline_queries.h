#pragma once
// Reading the outline back out of a converted document: the entries of its
// table of contents, and the HTML of the section one of them names. They
// serve toc() and section(name), which convert with the table of contents
// switched on and then call these.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "html/document/outline.h"

namespace quirelle {

// The text between the first occurrence of `key` and the next quote.
std::optional<std::string_view> attribute_value(std::string_view text, std::string_view key);

// The entries of the document's first <nav>, in order. Malformed numbers
// read as 0; an item without an anchor is skipped.
std::vector<OutlineEntry> parse_toc_nav(std::string_view html);

// The HTML of the entry `name` names: the one whose id it is, as toc()
// gives ids, or else the first matching it by slug, slug or id prefix, or
// words of the title, ignoring case; trimmed. Nothing when no entry matches
// or its anchor cannot be found.
std::optional<std::string> find_section(std::string_view html, const std::vector<OutlineEntry>& entries,
                                        std::string_view name);

}  // namespace quirelle
