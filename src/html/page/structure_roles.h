#pragma once
// The roles of the structure tree as the page stage uses them: for every
// element, the block its content makes (structure_tree.h gives the raw
// tree), and whether the tree can be trusted over the layout rules at all.

#include <cstdint>
#include <vector>

#include "document/structure_tree.h"
#include "html/page/line_role.h"
#include "text/span.h"

namespace quirelle {

struct DocumentRoles {
  StructureTree tree;
  std::vector<LineRole> of_element;  // one per tree element
};

// Each element's block: the nearest enclosing P, Hn, H, LI, Title, Code,
// TD/TH, Caption or Artifact. The outermost block wins (a P inside a list
// item or a table cell is part of it), except that a list item inside
// another starts an item of the nested list. Everything else (Sect, Div,
// Span, Link, ...) gives no role of its own.
DocumentRoles document_roles(StructureTree tree);

// The role of a span of the page whose object number is `page`; none when
// its marked content belongs to no element, a paragraph of no element of
// its own when its element is in no block.
LineRole span_role(const DocumentRoles& roles, uint32_t page, const Span& span);

// The tree is used only when it is worth more than the layout: at least
// this fraction of the characters (compared with >=) is in elements with a
// role, headings, list items or a title are among them, and heading text
// is at most this fraction of it (more is a tree that calls everything a
// heading).
inline constexpr double min_role_coverage = 0.5;
inline constexpr double max_heading_share = 0.4;

struct RoleCount {
  uint64_t chars = 0;           // characters of upright spans
  uint64_t with_role = 0;       // of those, in an element with a role
  uint64_t heading = 0;         // in a heading
  uint64_t list_or_title = 0;   // in a list item or a title
};

void count_roles(const DocumentRoles& roles, uint32_t page, const std::vector<Span>& spans, RoleCount& count);
bool roles_trusted(const RoleCount& count);

}  // namespace quirelle
