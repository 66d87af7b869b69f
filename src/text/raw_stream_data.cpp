/*
 * Finds a stream's raw data by scanning the file bytes instead of using the object table. The
 * RawObjectIndex constructor records the offset of every "N 0 obj" header, in ascending order, and
 * the first offset for each number. stream_data looks up that header and bounds the search for the
 * stream and endobj keywords by the next header. It builds the EndstreamIndex on first need and
 * caches every answer, including empty ones.
 */
#include "text/raw_stream_data.h"

#include <algorithm>
#include <string>

namespace quirelle {
namespace {

constexpr std::string_view object_keyword = " 0 obj";
constexpr std::string_view stream_keyword = "stream";
constexpr std::string_view endstream_keyword = "endstream";
constexpr std::string_view endobj_keyword = "endobj";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Where the stream data of the object whose header starts at `object_at`
// begins and ends, its keywords looked for before `limit`; npos when it is
// not a stream.
std::pair<size_t, size_t> stream_bounds(std::string_view source, size_t object_at, size_t limit,
                                        const EndstreamIndex& endstreams) {
  constexpr auto none = std::pair{std::string_view::npos, std::string_view::npos};
  // The header must leave at least the length of " 0 obj" in bytes after `object_at`.
  if (object_at == std::string_view::npos || source.size() - object_at < object_keyword.size()) return none;
  // Cutting the view at the next header keeps a later object's "stream" or "endobj" out of the
  // search.
  std::string_view object = source.substr(0, std::min(limit, source.size()));
  const size_t keyword_at = object.find(stream_keyword, object_at);
  if (keyword_at == std::string_view::npos) return none;
  const size_t object_end = object.find(endobj_keyword, object_at);
  // If endobj is missing, find returns npos, which is never below keyword_at, so a missing endobj
  // does not reject the stream.
  if (object_end < keyword_at) return none;  // the object is not a stream

  size_t data_start = keyword_at + stream_keyword.size();
  // Skips a CR, LF or CRLF after the keyword.
  if (data_start < source.size() && source[data_start] == '\r') ++data_start;
  if (data_start < source.size() && source[data_start] == '\n') ++data_start;
  if (source.size() - data_start < endstream_keyword.size()) return none;
  // The endstream search starts at the data and is not bounded by `limit`.
  size_t data_end = endstreams.next(data_start);
  if (data_end == std::string_view::npos) return none;
  // Example: "abc\r\nendstream" ends the data after "abc".
  if (data_end > data_start && source[data_end - 1] == '\n') --data_end;
  if (data_end > data_start && source[data_end - 1] == '\r') --data_end;
  return {data_start, data_end};
}

std::string_view data_of(std::string_view source, std::pair<size_t, size_t> bounds) {
  if (bounds.first == std::string_view::npos) return {};
  return source.substr(bounds.first, bounds.second - bounds.first);
}

}  // namespace

// Builds a whole index for a single lookup; for repeated lookups in one file, keep a
// RawObjectIndex.
std::string_view raw_stream_data(std::string_view source, uint32_t object_number) {
  return RawObjectIndex(source).stream_data(object_number);
}

RawObjectIndex::RawObjectIndex(std::string_view source) : source_(source) {
  for (size_t at = source.find(object_keyword); at != std::string_view::npos;
       at = source.find(object_keyword, at + 1)) {
    size_t start = at;
    while (start > 0 && is_digit(source[start - 1]) && at - start < 11) --start;
    std::string_view digits = source.substr(start, at - start);
    // Only a whole number ("5 0 obj" inside "15 0 obj" is object 15),
    // written without leading zeros, that fits an object number.
    if (digits.empty() || (start > 0 && is_digit(source[start - 1])) || (digits[0] == '0' && digits.size() > 1))
      continue;
    uint64_t number = 0;
    for (char c : digits) number = number * 10 + uint64_t(c - '0');
    // Up to 11 digits can exceed 32 bits, so such numbers are dropped.
    if (number > UINT32_MAX) continue;
    headers_.push_back(start);
    // A later header with the same number only serves as a limit for the object before it; lookups
    // always use the first.
    first_header_.try_emplace(uint32_t(number), start);
  }
}

std::string_view RawObjectIndex::stream_data(uint32_t object_number) {
  if (auto known = found_.find(object_number); known != found_.end()) return known->second;
  std::string_view data;
  if (auto it = first_header_.find(object_number); it != first_header_.end()) {
    // The next header after this one bounds the keyword search.
    auto next = std::upper_bound(headers_.begin(), headers_.end(), it->second);
    size_t limit = next == headers_.end() ? source_.size() : *next;
    if (!endstreams_) endstreams_ = std::make_unique<EndstreamIndex>(source_);
    data = data_of(source_, stream_bounds(source_, it->second, limit, *endstreams_));
  }
  // Empty results are cached too, so a failed lookup is not scanned again.
  found_.emplace(object_number, data);
  return data;
}

}  // namespace quirelle
