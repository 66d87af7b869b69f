#pragma once
// The outline a file carries itself (its bookmarks): entries with their
// pages and depths, and the headings of the converted pages made to follow
// them, so that navigation uses the author's structure where there is one.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"
#include "html/document/outline.h"

namespace quirelle {

struct DocumentOutlineItem {
  std::string title;  // decoded, white space collapsed
  uint32_t page = 0;  // from 1
  uint8_t level = 0;  // heading level: depth 1 of the outline is level 2, under the title
};

// The entries of /Outlines in reading order that reach a page of the
// document. Cycles and absurd depths end the walk.
std::vector<DocumentOutlineItem> read_document_outline(const Document& doc);

// An outline of fewer entries says too little about the structure to
// replace the layout's headings.
inline constexpr size_t min_outline_entries = 2;

// Where each outline entry went: its page and the text of the heading
// written for it, in document order.
struct PlacedHeading {
  uint32_t page = 0;
  uint8_t level = 0;
  std::string text;
};

// Where the outline stands while the pages follow it, carried from page to
// page.
struct OutlineCursor {
  uint8_t current_level = 0;  // of the last outline heading, 0 before the first
  bool current_printed = false;  // that heading was found on the page, not inserted
  // The outline level that printed headings of each layout level took.
  std::array<uint8_t, 7> level_of_layout{};
};

// One page fragment with its headings following the outline: the heading or
// paragraph whose text is an entry's title becomes that entry's heading, an
// entry without one gets its title as a heading where the entries before it
// ended. A contents or back-matter heading the outline leaves out takes the
// outline level that printed headings of its layout level took
// ("References" beside the sections); other headings go below the outline
// heading before them; the document title on the first page stays.
std::string follow_outline(std::string_view fragment, const std::vector<const DocumentOutlineItem*>& entries,
                           bool first_page, OutlineCursor& cursor, std::vector<PlacedHeading>& placed);

// Gives the outline entries of a converted document the pages of the
// headings placed for them, matched in order by title and level.
void set_outline_pages(std::vector<OutlineEntry>& entries, const std::vector<PlacedHeading>& placed);

}  // namespace quirelle
