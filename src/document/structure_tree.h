#pragma once
// The document's own structure tree (tagged PDF): the logical elements its
// author marked (headings, paragraphs, lists, tables, ...) and which marked
// content of which page or form each one owns. Read once, immutable after,
// and safe to read from any number of threads like the rest of the model.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "document/document.h"

namespace quirelle {

// The standard structure types the HTML distinguishes; every other type,
// after the role map, is `other` (grouping and inline elements such as
// Sect, Div, Span, Link, NonStruct), which gives its content no role.
enum class StructureRole : uint8_t {
  other,
  paragraph,   // P
  heading,     // H: its level is its nesting in the tree's sections
  heading_1,   // H1 ... H6 follow in order
  heading_2,
  heading_3,
  heading_4,
  heading_5,
  heading_6,
  list,        // L
  list_item,   // LI
  label,       // Lbl
  list_body,   // LBody
  table,       // Table
  table_row,   // TR
  table_header,  // TH
  table_cell,  // TD
  title,       // Title
  code,        // Code
  caption,     // Caption
  figure,      // Figure, Formula
  section,     // Sect, Part, Art: what an H's level counts
  artifact,    // Artifact (an element, as the 2.0 standard allows)
  toc,         // TOC, TOCI
  note,        // Note, FENote
};

inline constexpr uint32_t no_structure_element = UINT32_MAX;

struct StructureElement {
  StructureRole role = StructureRole::other;
  uint32_t parent = no_structure_element;  // index into StructureTree::elements
  uint32_t depth = 0;                      // 0 for the children of the root
};

struct StructureTree {
  // Every element once, in the tree's order (depth first, kids in order),
  // which is the logical reading order its author gave.
  std::vector<StructureElement> elements;
  // The element owning marked content: keyed by marked_content_key of the
  // object number of the page or form stream whose content holds it and the
  // MCID there.
  std::unordered_map<uint64_t, uint32_t> owners;
};

inline uint64_t marked_content_key(uint32_t content_object, int32_t mcid) {
  return (uint64_t(content_object) << 32) | uint32_t(mcid);
}

// Bounds on a hostile tree. The walk keeps its own stack and enters no
// element twice, so cycles end; elements deeper than this are not entered,
// and past the visit count the rest of the tree is not read.
inline constexpr uint32_t max_structure_depth = 256;
inline constexpr size_t max_structure_visits = size_t(1) << 21;
// A role map entry is followed at most this many times to a standard type.
inline constexpr int max_role_map_hops = 8;

// The catalog's StructTreeRoot read into a tree; empty when the document
// has none or it cannot be read. Marked content is owned as the kids say
// (an MCID on the page of its element's Pg or an ancestor's, an MCR's own
// Pg or Stm); the ParentTree names owners of the pages' MCIDs the kids
// leave without a page. Never throws on content.
StructureTree read_structure_tree(const Document& doc);

// The element that owns MCID `mcid` of the content of object `content_object`
// (a page, or a form XObject an MCR names by Stm); no_structure_element when
// none does.
uint32_t marked_content_owner(const StructureTree& tree, uint32_t content_object, int32_t mcid);

// The standard role of a structure type name, without the role map.
StructureRole standard_role(std::string_view type);

}  // namespace quirelle
