#pragma once

// A last resort for streams the object table does not hold (a damaged or
// incomplete cross-reference table): the object is looked for in the file
// bytes themselves.

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document/endstream_index.h"

namespace quirelle {

// The raw (still filtered) data of the stream written as object
// `object_number` with generation 0, found by scanning `source`: the first
// "N 0 obj" whose number is not the tail of a longer number, then its
// "stream" keyword (before any "endobj", so another object's stream is never
// taken), then the data up to "endstream" without its end-of-line marker.
// Empty when any of this is not found.
std::string_view raw_stream_data(std::string_view source, uint32_t object_number);

// raw_stream_data for many objects of one file, which is read once in all,
// not once per object: every "N 0 obj" header is found in one pass, an
// object's "stream" and "endobj" are looked for only up to the next header,
// and each answer is kept. One index serves one thread.
class RawObjectIndex {
 public:
  explicit RawObjectIndex(std::string_view source);
  std::string_view stream_data(uint32_t object_number);

 private:
  std::string_view source_;
  std::vector<size_t> headers_;                        // every header, ascending
  std::unordered_map<uint32_t, size_t> first_header_;  // the first header of each number
  std::unordered_map<uint32_t, std::string_view> found_;
  std::unique_ptr<EndstreamIndex> endstreams_;
};

}  // namespace quirelle
