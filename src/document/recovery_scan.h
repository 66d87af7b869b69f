#pragma once
// Rebuilding the object table of a file whose cross-reference data is
// broken or missing, from the objects themselves.

#include <string_view>

#include "document/xref_entry.h"

namespace quirelle {

struct RecoveredTable {
  XrefMap entries;     // positions are absolute file offsets
  Dictionary trailer;  // with the Root that was found, if any
};

// One forward pass over the file for "N G obj", then the members of every
// object stream found. A later definition of a number replaces an earlier
// one, as an incremental update would. The trailer is the last "trailer"
// dictionary with a Root, else the last cross-reference stream dictionary
// with one, else a trailer naming the last /Type /Catalog object.
RecoveredTable scan_for_objects(std::string_view file);

}  // namespace quirelle
