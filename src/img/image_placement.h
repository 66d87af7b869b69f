#pragma once
// Records of the image walk: where a drawn image sits on the page, the
// pixels decoded from an image, and the per-page cache of encoded images.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace quirelle {

struct Stream;

// No image is decoded, resampled or encoded when its declared size exceeds
// this many pixels (compared with >): a header may claim 60,000 x 60,000
// pixels in a few bytes, and the raster is allocated from the header. Real
// page scans stay below it (a letter page at 600 dpi is 34 megapixels).
inline constexpr uint64_t max_image_pixels = 50'000'000;

// One drawn image that passed the size filter, or a smaller piece of a
// drawing placed without its data. Coordinates are user space of the page,
// y growing upward.
struct ImagePlacement {
  std::string data;  // the data URI; empty in placeholder mode
  float top = 0;     // largest y of the placed box
  float bottom = 0;  // smallest y of the placed box
  float left = 0;    // smallest x of the placed box
  float right = 0;   // largest x of the placed box
  // The image XObject and the matrix it was drawn with (the unit square to
  // the page), for whoever needs the pixels where they land.
  uint32_t image_number = 0;
  uint16_t image_generation = 0;
  std::array<float, 6> ctm{};
  // An inline image (image_number 0) under full keys, when the walk was
  // asked for them.
  std::shared_ptr<const Stream> inline_image;
};

// 8-bit samples, rows top first, `channels` interleaved samples per pixel:
// 1 grey, 3 RGB, 4 RGBA.
struct Raster {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t channels = 0;
  std::vector<uint8_t> pixels;  // width * height * channels bytes
};

// What a page walk keeps of the images it encoded: each image's object key
// (object_key of its id) to its data URI, or to nullopt when it could not
// be encoded; and the soft mask decoded last, which the images of a scan's
// layers often share (only the last, so that a page of many masks holds
// one at a time).
struct DecodeCache {
  std::unordered_map<uint64_t, std::optional<std::string>> uris;
  uint64_t mask_key = 0;  // 0: no mask kept
  std::optional<Raster> mask;
};

}  // namespace quirelle
