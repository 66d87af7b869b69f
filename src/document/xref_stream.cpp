/*
 * Decodes a cross-reference stream into rows for a caller's sink. The W array gives three byte
 * widths that fix the row size, the stream data is decoded, and its rows are read in sequence
 * across the Index ranges, each becoming an XrefEntry with its object number. Reading stops early
 * when the sink returns false, and the section still comes back with the stream's dictionary as
 * trailer and the decoded size.
 */
#include "document/xref_stream.h"

#include <array>

#include "document/decoded_stream.h"
#include "document/stream_filters.h"

namespace quirelle {
namespace {

// A field wider than eight bytes cannot be a number we keep.
constexpr int64_t max_field_width = 8;

// Reads `width` bytes big-endian and advances `at`: bytes 0x01 0x2C give 300, and width 0 gives 0.
// The caller checks that the whole row fits.
uint64_t field(std::string_view row, size_t& at, int64_t width) {
  uint64_t v = 0;
  for (int64_t i = 0; i < width; ++i) v = (v << 8) | uint8_t(row[at++]);
  return v;
}

// Index pairs (first, count); the default covers 0 to Size.
std::vector<std::pair<uint64_t, uint64_t>> index_ranges(const Dictionary& dict) {
  // A pair with a non-integer or negative value discards every range, so no rows are read. A lone
  // trailing item is ignored.
  std::vector<std::pair<uint64_t, uint64_t>> ranges;
  if (const Array* index = as_array(dict.find("Index"))) {
    for (size_t i = 0; i + 1 < index->items.size(); i += 2) {
      auto first = as_integer(&index->items[i]);
      auto count = as_integer(&index->items[i + 1]);
      if (!first || !count || *first < 0 || *count < 0) return {};
      ranges.emplace_back(uint64_t(*first), uint64_t(*count));
    }
    return ranges;
  }
  auto size = as_integer(dict.find("Size"));
  if (size && *size > 0) ranges.emplace_back(0, uint64_t(*size));
  return ranges;
}

XrefEntry entry_of(uint64_t type, uint64_t second, uint64_t third) {
  XrefEntry e;
  if (type == 1) {
    e.kind = XrefEntry::Kind::in_file;
    e.position = second;
    e.generation = uint16_t(third > UINT16_MAX ? UINT16_MAX : third);
  } else if (type == 2) {
    e.kind = XrefEntry::Kind::in_stream;
    e.position = second;
    e.stream_index = uint32_t(third > UINT32_MAX ? UINT32_MAX : third);
  }
  return e;  // type 0 and unknown types are free
}

}  // namespace

std::optional<XrefSection> parse_xref_stream(const Stream& stream, const XrefRowSink& rows) {
  const Array* w = as_array(stream.dict.find("W"));
  if (!w || w->items.size() < 3) return std::nullopt;
  std::array<int64_t, 3> widths{};
  for (size_t i = 0; i < 3; ++i) {
    auto v = as_integer(&w->items[i]);
    if (!v || *v < 0 || *v > max_field_width) return std::nullopt;
    widths[i] = *v;
  }
  // Each width is at most 8, so the sum is at most 24 and cannot overflow.
  const size_t row_size = size_t(widths[0] + widths[1] + widths[2]);
  if (row_size == 0) return std::nullopt;
  auto data = decoded_stream(stream, ObjectResolver{});
  if (!data.ok()) return std::nullopt;
  std::string_view data_rows = *data.value;
  XrefSection section;
  section.trailer = stream.dict;
  section.decoded_bytes = data_rows.size();
  size_t at = 0;
  // Rows run on across ranges: Index [0 3 10 2] numbers five consecutive rows 0, 1, 2, 10, 11.
  for (auto [first, count] : index_ranges(stream.dict)) {
    for (uint64_t i = 0; i < count && at + row_size <= data_rows.size(); ++i) {
      // A zero-width type field means type 1, an object in the file.
      uint64_t type = widths[0] == 0 ? 1 : field(data_rows, at, widths[0]);
      uint64_t second = field(data_rows, at, widths[1]);
      uint64_t third = field(data_rows, at, widths[2]);
      if (first + i > UINT32_MAX || !rows(uint32_t(first + i), entry_of(type, second, third))) return section;
    }
  }
  return section;
}

}  // namespace quirelle
