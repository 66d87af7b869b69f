#pragma once
// The cross-reference data of a file as its writer left it: from the last
// startxref through the Prev chain of incremental updates, newest first.

#include <optional>
#include <string_view>

#include "document/xref_entry.h"

namespace quirelle {

struct CrossReference {
  XrefList entries;    // no free entries: a deleted object is simply absent
  Dictionary trailer;  // the newest trailer (a cross-reference stream's dictionary)
};

// Absent when startxref or any section of the chain cannot be read, or when
// the rows mostly point where no object starts; the caller then rebuilds the
// table from the objects themselves. Each section is read once however
// often the chain names it, and the chain's streams decode to a bounded
// total: the older sections past it are not read.
// `header_offset` is where "%PDF-" starts: offsets count from there.
std::optional<CrossReference> read_cross_reference(std::string_view file, size_t header_offset);

}  // namespace quirelle
