#pragma once
// Blocks as the structure tree gives them: headings with their author's
// levels, list items nested as the tree nests them. The block assembler
// hands a line to these when its role says what it is.

#include <cstddef>
#include <span>
#include <string>

#include "html/page/text_line.h"

namespace quirelle {

// The lines from `i` on that belong to the same element as line i: one
// heading or title set over several lines, one paragraph, one list item.
size_t role_block_end(std::span<const TextLine> lines, size_t i);

// Writes the heading of role block [i, end) as <hN>, N its role level, the
// lines joined by spaces.
void write_role_heading(std::span<const TextLine> lines, size_t i, size_t end, std::string& out);

// Writes the list whose first item starts at line i, with every list item
// that follows it directly, as <ul> or <ol> (numbered when the first item's
// text starts with an item number), a deeper item opening a list inside
// the item before it. Returns the first line after the list.
size_t write_role_list(std::span<const TextLine> lines, size_t i, std::string& out);

}  // namespace quirelle
