/*
 * Turns a structure tree into one line role per element and finds the role of each span through
 * its marked-content id. document_roles builds the table that span_role reads. count_roles adds
 * one page's characters, by role, to a running RoleCount, and roles_trusted judges those totals to
 * decide whether the tree's roles are used.
 */
#include "html/page/structure_roles.h"

#include <algorithm>

#include "text/unicode.h"

namespace quirelle {
namespace {

constexpr uint8_t max_heading_level = 6;

BlockRole block_of(StructureRole role) {
  switch (role) {
    case StructureRole::paragraph: return BlockRole::paragraph;
    case StructureRole::heading:
    case StructureRole::heading_1:
    case StructureRole::heading_2:
    case StructureRole::heading_3:
    case StructureRole::heading_4:
    case StructureRole::heading_5:
    case StructureRole::heading_6: return BlockRole::heading;
    case StructureRole::list_item: return BlockRole::list_item;
    case StructureRole::title: return BlockRole::title;
    case StructureRole::code: return BlockRole::code;
    case StructureRole::table_header:
    case StructureRole::table_cell: return BlockRole::table_cell;
    case StructureRole::caption: return BlockRole::caption;
    case StructureRole::artifact: return BlockRole::artifact;
    default: return BlockRole::none;
  }
}

// What the tree's nesting adds up to above each element.
struct Nesting {
  uint8_t lists = 0;     // L elements, the element itself included
  uint8_t sections = 0;  // Sect, Part and Art elements, itself included
};

// Stops at 255, so a very deeply nested tree cannot wrap the count back to 0.
uint8_t bump(uint8_t n) { return n == UINT8_MAX ? n : uint8_t(n + 1); }

}  // namespace

DocumentRoles document_roles(StructureTree tree) {
  DocumentRoles roles;
  const std::vector<StructureElement>& elements = tree.elements;
  roles.of_element.resize(elements.size());
  std::vector<Nesting> nesting(elements.size());
  // Parents come before their kids in the tree's order.
  for (size_t i = 0; i < elements.size(); ++i) {
    const StructureElement& element = elements[i];
    // An element whose parent index does not come before it is treated as a root, with no nesting
    // and no inherited role.
    const bool has_parent = element.parent < i;
    Nesting n = has_parent ? nesting[element.parent] : Nesting{};
    if (element.role == StructureRole::list) n.lists = bump(n.lists);
    if (element.role == StructureRole::section) n.sections = bump(n.sections);
    nesting[i] = n;
    const LineRole inherited = has_parent ? roles.of_element[element.parent] : LineRole{};
    const BlockRole own = block_of(element.role);
    LineRole& role = roles.of_element[i];
    role = inherited;
    const bool nested_item = own == BlockRole::list_item && inherited.kind == BlockRole::list_item;
    // The outermost block wins: text inside a paragraph or table cell keeps that role whatever its
    // own tags say. Only a list item inside a list item starts a role of its own, so nested items
    // come apart.
    if (own == BlockRole::none || (inherited.kind != BlockRole::none && !nested_item)) continue;
    // The element index inside the role keeps the lines of two neighbouring elements of the same
    // kind and level apart in role_block_end.
    role = LineRole{own, 0, uint32_t(i)};
    if (own == BlockRole::list_item) role.level = std::max<uint8_t>(n.lists, 1);
    // A plain heading takes its depth in sections, clamped to 1 to 6. H1 to H6 take their number:
    // heading_3 gives 3, by its distance from heading_1.
    if (element.role == StructureRole::heading) role.level = std::clamp<uint8_t>(n.sections, 1, max_heading_level);
    else if (own == BlockRole::heading)
      role.level = uint8_t(int(element.role) - int(StructureRole::heading_1) + 1);
  }
  // The tree is moved only after the loop, because elements refers into it.
  roles.tree = std::move(tree);
  return roles;
}

LineRole span_role(const DocumentRoles& roles, uint32_t page, const Span& span) {
  if (span.mcid < 0) return {};
  const uint32_t element = marked_content_owner(roles.tree, span.mcid_form ? span.mcid_form : page, span.mcid);
  if (element >= roles.of_element.size()) return {};
  // Text the author put in the tree outside every block (in a Div, a Link,
  // a TOC entry) is body text: the tree's headings are all there are.
  const LineRole& role = roles.of_element[element];
  return role.kind == BlockRole::none ? LineRole{BlockRole::paragraph} : role;
}

void count_roles(const DocumentRoles& roles, uint32_t page, const std::vector<Span>& spans, RoleCount& count) {
  for (const Span& span : spans) {
    if (span.angle != 0 || span.pagination) continue;
    const uint64_t chars = count_code_points(span.text);
    count.chars += chars;
    const BlockRole kind = span_role(roles, page, span).kind;
    if (kind == BlockRole::none) continue;
    count.with_role += chars;
    if (kind == BlockRole::heading) count.heading += chars;
    if (kind == BlockRole::list_item || kind == BlockRole::title) count.list_or_title += chars;
  }
}

bool roles_trusted(const RoleCount& count) {
  // Roles are used only when enough of the text carries one, some of it is a heading, list item or
  // title, and headings are not too large a share of it.
  if (count.chars == 0 || double(count.with_role) < min_role_coverage * double(count.chars)) return false;
  if (count.heading == 0 && count.list_or_title == 0) return false;
  return double(count.heading) <= max_heading_share * double(count.with_role);
}

}  // namespace quirelle
