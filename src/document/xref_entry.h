#pragma once
// One row of the cross-reference data: where an object is found.

#include <cstdint>
#include <unordered_map>

#include "document/object.h"

namespace quirelle {

struct XrefEntry {
  enum class Kind : uint8_t { free, in_file, in_stream };
  Kind kind = Kind::free;
  uint16_t generation = 0;
  uint32_t stream_index = 0;  // in_stream: the object's index in its object stream
  uint64_t position = 0;      // in_file: byte offset; in_stream: the object stream's number
};

// Object number to entry; a free entry hides older definitions of the number.
using XrefMap = std::unordered_map<uint32_t, XrefEntry>;

// One cross-reference section (a table or a stream) and its trailer.
struct XrefSection {
  std::vector<std::pair<uint32_t, XrefEntry>> entries;  // in the order written
  Dictionary trailer;
};

}  // namespace quirelle
