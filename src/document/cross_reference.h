#pragma once
// The cross-reference data of a file as its writer left it: from the last
// startxref through the Prev chain of incremental updates, newest first.

#include <optional>
#include <string_view>

#include "document/xref_entry.h"

namespace quirelle {

struct CrossReference {
  XrefMap entries;     // no free entries: a deleted object is simply absent
  Dictionary trailer;  // the newest trailer (a cross-reference stream's dictionary)
};

// Absent when startxref or any section of the chain cannot be read; the
// caller then rebuilds the table from the objects themselves.
// `header_offset` is where "%PDF-" starts: offsets count from there.
std::optional<CrossReference> read_cross_reference(std::string_view file, size_t header_offset);

}  // namespace quirelle
