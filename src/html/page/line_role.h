#pragma once
// What the document's own structure tree says a text line is. The block
// assembler honours it before its layout rules; a line the tree says nothing
// about (role none) is left to them.

#include <cstdint>

namespace quirelle {

enum class BlockRole : uint8_t { none, paragraph, heading, list_item, title, code, table_cell, caption, artifact };

struct LineRole {
  BlockRole kind = BlockRole::none;
  // Heading level 1 to 6; the nesting of a list item, 1 for a list not
  // inside another.
  uint8_t level = 0;
  // The element whose block the line belongs to (a P, an Hn, an LI, ...):
  // lines of one element make one block, lines of two never do.
  uint32_t block = UINT32_MAX;

  friend bool operator==(const LineRole&, const LineRole&) = default;
};

}  // namespace quirelle
