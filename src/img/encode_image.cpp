/*
 * Turns an image XObject into a data URI and memoises the result per object in DecodeCache.
 * encode_image looks the object up in cache.uris or fills it through compute_uri, which picks one
 * of three routes. A DCT-coded image is wrapped as its stored JPEG. An image with a soft-mask
 * stream is decoded and merged with the mask's alpha into an RGBA PNG. Anything else is decoded
 * and written as a PNG. The cache also keeps the last decoded soft mask under its reference key,
 * so consecutive images that share a mask decode it once.
 */
#include "img/encode_image.h"

#include <algorithm>
#include <new>

#include "document/access.h"
#include "document/stream_filters.h"
#include "img/base64.h"
#include "img/decode_image.h"
#include "img/jpeg_decode.h"
#include "img/png_encode.h"
#include "img/resize.h"

namespace quirelle {
namespace {

constexpr std::string_view jpeg_uri_prefix = "data:image/jpeg;base64,";
constexpr std::string_view png_uri_prefix = "data:image/png;base64,";

// Base64 of the bytes appended to the prefix, e.g. the PNG prefix followed by the encoded PNG
// file.
std::string data_uri(std::string_view prefix, std::string_view bytes) {
  std::string uri(prefix);
  uri += base64_encode(bytes);
  return uri;
}

// The soft mask as 8-bit grey, or none when it gives no usable alpha.
std::optional<Raster> decode_mask(const Document& doc, const Stream& mask) {
  // A fax, JBIG2 or JPEG 2000 mask counts only when its decoder yields one channel. A JPEG mask is
  // decoded straight to grey, and its Decode array is applied with grey_mask set because a soft
  // mask is grey whatever its colour space says. Raw masks fall through to the code below.
  switch (const ImageCoding coding = image_coding(doc, mask.dict)) {
    case ImageCoding::ccitt:
    case ImageCoding::jbig2:
    case ImageCoding::jpx: {
      auto grey = decode_coded_image(doc, mask, coding);
      if (!grey || grey->channels != 1) return std::nullopt;
      return grey;
    }
    case ImageCoding::jpeg: {
      auto data = jpeg_data(doc, mask);
      if (!data) return std::nullopt;
      auto grey = decode_jpeg(*data, JpegOutput::grey);
      if (grey) apply_decode_array(doc, mask.dict, *grey, true);
      return grey;
    }
    case ImageCoding::raw:
      break;
  }
  auto width = as_integer(resolved_entry(doc, mask.dict, "Width"));
  auto height = as_integer(resolved_entry(doc, mask.dict, "Height"));
  if (!width || !height || *width < 1 || *height < 1) return std::nullopt;
  // Each side is bounded before the 64-bit product is taken, so the product is of bounded factors.
  if (*width > int64_t(max_image_pixels) || *height > int64_t(max_image_pixels) ||
      uint64_t(*width) * uint64_t(*height) > max_image_pixels)
    return std::nullopt;
  // A missing BitsPerComponent is let through and read as 8-bit, one byte per sample; any other
  // stated depth gives none.
  if (auto bits = as_integer(resolved_entry(doc, mask.dict, "BitsPerComponent")); bits && *bits != 8)
    return std::nullopt;
  auto decoded = decoded_stream(doc, mask);
  if (!decoded.ok()) return std::nullopt;
  Raster grey{uint32_t(*width), uint32_t(*height), 1, {}};
  const size_t n = size_t(grey.width) * grey.height;
  // Copies at most width × height bytes and ignores any beyond. A 10 × 10 mask with 60 decoded
  // bytes copies 60, and the resize below fills the remaining 40.
  grey.pixels.assign(decoded.value->begin(), decoded.value->begin() + ptrdiff_t(std::min(n, decoded.value->size())));
  // Applied before the padding, so a [1 0] Decode array cannot turn the opaque fill transparent.
  apply_decode_array(doc, mask.dict, grey, true);
  // A short mask is opaque where its data ends.
  grey.pixels.resize(n, 255);
  return grey;
}

// The soft mask at the image's size; a mask decoded for the image before
// is taken from the cache, where this one is left for the next.
std::optional<Raster> mask_alpha(DecodeCache& cache, const Document& doc, const Object* mask_entry,
                                 const Stream& mask, uint32_t width, uint32_t height) {
  // Only a mask reached through a reference gets a key; a direct mask dictionary gets 0, which
  // never matches, so it is decoded again for each image.
  const uint64_t key = mask_entry->is(ObjectKind::Reference) ? object_key(std::get<ObjectId>(mask_entry->value)) : 0;
  if (key == 0 || key != cache.mask_key) {
    cache.mask.reset();  // freed before the next one is decoded
    cache.mask = decode_mask(doc, mask);
    cache.mask_key = key;
  }
  const std::optional<Raster>& alpha = cache.mask;
  // A failed mask, or one already at the image's size, is returned as cached. Otherwise a resized
  // copy is returned and the cached mask keeps its own size for the next image.
  if (!alpha || (alpha->width == width && alpha->height == height)) return alpha;
  return resize_grey(*alpha, width, height);
}

std::optional<std::string> encode_with_mask(DecodeCache& cache, const Document& doc, ObjectId id,
                                            const Object* mask_entry, const Stream& mask) {
  // The base is always fully decoded, never wrapped as JPEG, because its pixels must be combined
  // with alpha. A mask that fails to decode still leaves the image, drawn fully opaque.
  const auto base = decode_image(doc, id);
  if (!base) return std::nullopt;
  const auto alpha = mask_alpha(cache, doc, mask_entry, mask, base->width, base->height);
  const size_t n = size_t(base->width) * base->height;
  Raster rgba{base->width, base->height, 4, std::vector<uint8_t>(n * 4)};
  const uint8_t* src = base->pixels.data();
  uint8_t* dst = rgba.pixels.data();
  const bool grey = base->channels == 1;
  // A grey sample fills R, G and B; with more channels the first three are copied and src skips
  // the whole pixel. Alpha comes from the mask sample at the same pixel index.
  for (size_t i = 0; i < n; ++i, dst += 4) {
    if (grey) {
      dst[0] = dst[1] = dst[2] = *src++;
    } else {
      dst[0] = src[0], dst[1] = src[1], dst[2] = src[2];
      src += base->channels;
    }
    dst[3] = alpha ? alpha->pixels[i] : 255;
  }
  auto png = encode_png(rgba);
  if (!png) return std::nullopt;
  return data_uri(png_uri_prefix, *png);
}

std::optional<std::string> compute_uri(DecodeCache& cache, const Document& doc, ObjectId id) {
  const Stream* image = as_stream(object_by_id(doc, id));
  if (!image) return std::nullopt;
  // An SMask entry that resolves to a stream sends the image down the alpha path whatever its
  // coding; one that resolves to anything else is ignored.
  if (const Object* mask_entry = image->dict.find("SMask"))
    if (const Stream* mask = as_stream(resolve_object(doc, mask_entry)))
      return encode_with_mask(cache, doc, id, mask_entry, *mask);
  switch (image_coding(doc, image->dict)) {
    case ImageCoding::jpeg: {
      // Wrapped as stored: never decoded, never re-encoded.
      auto data = jpeg_data(doc, *image);
      if (!data) return std::nullopt;
      return data_uri(jpeg_uri_prefix, *data);
    }
    case ImageCoding::ccitt:
    case ImageCoding::jbig2:
    case ImageCoding::jpx:
    case ImageCoding::raw:
      break;
  }
  // JPEG 2000, fax, JBIG2 and raw images are all decoded and re-encoded as PNG.
  auto pixels = decode_image(doc, id);
  if (!pixels) return std::nullopt;
  auto png = encode_png(*pixels);
  if (!png) return std::nullopt;
  return data_uri(png_uri_prefix, *png);
}

}  // namespace

std::optional<std::string> encode_image(DecodeCache& cache, const Document& doc, ObjectId image) {
  const uint64_t key = object_key(image);
  // A cached none is returned as well, so an image that failed is not tried again.
  if (auto hit = cache.uris.find(key); hit != cache.uris.end()) return hit->second;
  std::optional<std::string> uri;
  try {
    uri = compute_uri(cache, doc, image);
  } catch (const std::bad_alloc&) {
    uri.reset();  // an image too large for memory is dropped like a corrupt one
  }
  cache.uris.emplace(key, uri);
  return uri;
}

}  // namespace quirelle
