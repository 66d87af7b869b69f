#pragma once
// One row of the cross-reference data: where an object is found.

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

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
// Entries sorted by object number, one per number.
using XrefList = std::vector<std::pair<uint32_t, XrefEntry>>;

// The PDF standard's own limit on the indirect objects of one file: no
// table needs more entries, and a crafted one of billions stops here.
inline constexpr size_t max_objects = 8'388'607;

// Takes the rows of a section one by one, in the order written, so that a
// section is never held whole; false asks for no more rows.
using XrefRowSink = std::function<bool(uint32_t number, const XrefEntry& entry)>;

// What a cross-reference section (a table or a stream) holds besides its
// rows: its trailer, and for a stream how many bytes its data decoded to.
struct XrefSection {
  Dictionary trailer;
  size_t decoded_bytes = 0;
};

}  // namespace quirelle
