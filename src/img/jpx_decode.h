#pragma once
// JPEG 2000 decoding through OpenJPEG, for the JPXDecode filter.

#include <optional>
#include <string_view>

#include "img/image_placement.h"

namespace quirelle {

// The pixels of a JPEG 2000 codestream or JP2 file: 8-bit grey or RGB
// (CMYK and YCC converted to RGB, extra channels such as alpha dropped,
// other precisions scaled to 8 bits). None for data OpenJPEG rejects, more
// than four components, or a header declaring more than max_image_pixels,
// which is checked before any pixel is decoded.
std::optional<Raster> decode_jpx(std::string_view data);

}  // namespace quirelle
