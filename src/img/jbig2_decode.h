#pragma once
// JBIG2 decoding through jbig2dec, as the JBIG2Decode filter gives it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quirelle {

struct Bitmap {
  uint32_t width = 0;
  uint32_t height = 0;
  std::string rows;  // ceil(width / 8) bytes a row, top first; 1 bits are white
};

// The first page of an embedded JBIG2 stream, with the segments of
// `globals` (the JBIG2Globals stream, may be empty) read first. 1 bits are
// white, as the PDF filter gives them (JBIG2 itself codes black as 1). None
// when jbig2dec finds no page, or when its memory would pass `memory_limit`
// bytes. Damage after the page started keeps what was decoded.
std::optional<Bitmap> decode_jbig2(std::string_view data, std::string_view globals, size_t memory_limit);

}  // namespace quirelle
