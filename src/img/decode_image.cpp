/*
 * Turns an image XObject into a Raster of 8-bit samples. image_coding picks the path from the
 * filter names: a DCT filter anywhere wins, otherwise the first CCITT, JBIG2 or JPX filter. Coded
 * images get their input from data_before_filter, which runs the filters ahead of the coder
 * through the general stream decoder. One-bit fax and JBIG2 results are widened by expand_bitmap
 * at the levels the Decode array gives. Raw images must be 8-bit grey or RGB at the declared size,
 * and then go through apply_decode_array. image_is_renderable repeats the size and depth tests
 * without decoding anything.
 */
#include "img/decode_image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "document/access.h"
#include "document/stream_filters.h"
#include "img/ccitt_decode.h"
#include "img/jbig2_decode.h"
#include "img/jpeg_decode.h"
#include "img/jpx_decode.h"

namespace quirelle {
namespace {

// The filter names of an image, in order; a single name or an array.
std::vector<std::string_view> filter_names(const Document& doc, const Dictionary& image) {
  std::vector<std::string_view> names;
  const Object* filter = resolved_entry(doc, image, "Filter");
  if (auto name = as_name(filter)) {
    names.push_back(*name);
  } else if (const Array* array = as_array(filter)) {
    // An item that is not a name still takes its place as an empty name, so positions keep
    // matching the DecodeParms array.
    for (const Object& item : array->items)
      names.push_back(as_name(resolve_object(doc, &item)).value_or(std::string_view{}));
  }
  return names;
}

// Width and Height as positive integers whose product is within the pixel
// budget; none otherwise.
struct Size {
  uint32_t width = 0;
  uint32_t height = 0;
};
std::optional<Size> declared_size(const Document& doc, const Dictionary& image) {
  auto width = as_integer(resolved_entry(doc, image, "Width"));
  auto height = as_integer(resolved_entry(doc, image, "Height"));
  if (!width || !height || *width <= 0 || *height <= 0) return std::nullopt;
  // Each side is bounded before the product is taken. For example, 3000 x 2000 is 6,000,000
  // pixels, compared with max_image_pixels.
  if (*width > int64_t(max_image_pixels) || *height > int64_t(max_image_pixels)) return std::nullopt;
  if (uint64_t(*width) * uint64_t(*height) > max_image_pixels) return std::nullopt;
  return Size{uint32_t(*width), uint32_t(*height)};
}

bool eight_bit_or_unstated(const Document& doc, const Dictionary& image) {
  auto bits = as_integer(resolved_entry(doc, image, "BitsPerComponent"));
  // A missing BitsPerComponent counts as 8.
  return !bits || *bits == 8;
}

bool is_indexed(const Document& doc, const Object* colour_space) {
  const Array* array = as_array(resolve_object(doc, colour_space));
  if (!array || array->items.empty()) return false;
  auto family = as_name(resolve_object(doc, &array->items[0]));
  return family == "Indexed" || family == "I";
}

// The 256 output levels of one component under Decode [min max].
std::array<uint8_t, 256> decode_levels(float min, float max) {
  std::array<uint8_t, 256> levels;
  for (int s = 0; s < 256; ++s) {
    // For example, Decode [1 0] maps sample 0 to 255, 255 to 0, and 51 to 1 - 0.2 = 0.8, which
    // becomes 204. Results outside 0..1 are clamped.
    const float v = std::clamp(min + float(s) / 255.0f * (max - min), 0.0f, 1.0f);
    levels[size_t(s)] = uint8_t(std::lround(v * 255.0f));
  }
  return levels;
}

// The level table of each of `channels` components under the image's Decode
// array, as apply_decode_array describes; none when it has no effect.
std::optional<std::vector<std::array<uint8_t, 256>>> decode_tables(const Document& doc, const Dictionary& image,
                                                                  uint32_t channels, bool grey_mask) {
  const Array* decode = as_array(resolved_entry(doc, image, "Decode"));
  // Two numbers are needed per channel; items past 2 * channels are ignored.
  if (!decode || channels == 0 || decode->items.size() < 2 * size_t(channels)) return std::nullopt;
  // For non-masks the colour space must have exactly `channels` components, so Indexed and unknown
  // spaces (0 components) get no table. A grey mask skips this test.
  if (!grey_mask && colour_components(doc, resolved_entry(doc, image, "ColorSpace")) != int(channels))
    return std::nullopt;
  std::vector<std::array<uint8_t, 256>> levels;
  bool identity = true;
  for (uint32_t c = 0; c < channels; ++c) {
    const Object* min = resolve_object(doc, &decode->items[2 * c]);
    const Object* max = resolve_object(doc, &decode->items[2 * c + 1]);
    if (!is_number(min) || !is_number(max)) return std::nullopt;
    const float lo = number_of(min), hi = number_of(max);
    if (!std::isfinite(lo) || !std::isfinite(hi)) return std::nullopt;
    // Only when every pair is exactly [0 1] is the result none, so callers skip an identity pass.
    identity = identity && lo == 0 && hi == 1;
    levels.push_back(decode_levels(lo, hi));
  }
  if (identity) return std::nullopt;
  return levels;
}

// The bytes the filter at `index` reads: as stored when it is the first,
// otherwise the data after the filters before it, run through the general
// decoder on a stream whose filter list ends there. None when those fail.
std::optional<std::string> data_before_filter(const Document& doc, const Stream& image, size_t index) {
  // The first filter reads the stored bytes. An index equal to the array's length decodes the
  // whole chain.
  if (index == 0) return std::string(image.data.view());
  try {
    const Array* filters = as_array(resolved_entry(doc, image.dict, "Filter"));
    if (!filters || index > filters->items.size()) return std::nullopt;
    // The filter list is cut at `index`, and DecodeParms is cut to at most the same length so each
    // filter keeps its own parameters.
    std::vector<Object> prefix(filters->items.begin(), filters->items.begin() + ptrdiff_t(index));
    std::vector<std::pair<std::string, Object>> entries{{"Filter", make_array(std::move(prefix))}};
    if (const Array* parms = as_array(resolved_entry(doc, image.dict, "DecodeParms"))) {
      std::vector<Object> parms_prefix(parms->items.begin(),
                                       parms->items.begin() + ptrdiff_t(std::min(index, parms->items.size())));
      entries.emplace_back("DecodeParms", make_array(std::move(parms_prefix)));
    }
    Dictionary dict{std::move(entries)};
    finish_dictionary(dict);
    const Stream head{std::move(dict), image.data};
    auto decoded = decoded_stream(doc, head);
    if (!decoded.ok()) return std::nullopt;
    return std::move(*decoded.value);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

// The parameter dictionary of the filter at `index`: an array's item, or
// the single dictionary of a single filter.
const Dictionary* filter_parms(const Document& doc, const Dictionary& image, size_t index) {
  const Object* parms = resolved_entry(doc, image, "DecodeParms");
  if (const Array* array = as_array(parms))
    return index < array->items.size() ? as_dict(resolve_object(doc, &array->items[index])) : nullptr;
  // A parameter dictionary that is not in an array belongs only to the first filter.
  return index == 0 ? as_dict(parms) : nullptr;
}

int64_t integer_parm(const Document& doc, const Dictionary* parms, std::string_view key, int64_t fallback) {
  if (!parms) return fallback;
  auto v = as_integer(resolved_entry(doc, *parms, key));
  // A missing key or a non-integer value gives `fallback`.
  return v ? *v : fallback;
}

bool boolean_parm(const Document& doc, const Dictionary* parms, std::string_view key, bool fallback) {
  if (!parms) return fallback;
  const Object* v = resolved_entry(doc, *parms, key);
  // A value that is not a Boolean gives `fallback`.
  return v && v->is(ObjectKind::Boolean) ? std::get<bool>(v->value) : fallback;
}

// Fax and JBIG2 rows are small next to a page's images; this bounds what a
// crafted stream may make jbig2dec hold (symbol dictionaries included).
constexpr size_t max_jbig2_memory = size_t(128) << 20;

// 1-bit rows (1 white) as 8-bit grey at the declared size, a 0 bit as
// `black` and a 1 bit as `white` (their levels under the Decode array):
// cut or padded with white where the coded size differs.
Raster expand_bitmap(std::string_view rows, uint32_t coded_width, Size size, uint8_t black, uint8_t white) {
  // The raster starts out white, so rows missing from `rows` and columns past the coded width stay
  // white.
  Raster raster{size.width, size.height, 1, std::vector<uint8_t>(size_t(size.width) * size.height, white)};
  // Coded rows are whole bytes: a width of 1728 gives 216 bytes, and a width of 10 gives 2.
  const size_t row_bytes = (size_t(coded_width) + 7) / 8;
  if (row_bytes == 0) return raster;
  // The 8 grey bytes of each byte of bits, so a row expands a byte at a time.
  std::array<std::array<uint8_t, 8>, 256> expansion;
  for (int b = 0; b < 256; ++b)
    for (int bit = 0; bit < 8; ++bit) expansion[size_t(b)][size_t(bit)] = (b >> (7 - bit) & 1) ? white : black;
  // Only complete rows are drawn, and a trailing partial row is dropped.
  const uint32_t rows_present = uint32_t(std::min<size_t>(rows.size() / row_bytes, size.height));
  const uint32_t width = std::min(coded_width, size.width);
  // Whole bytes are copied eight pixels at a time and the rest one pixel at a time. With a width
  // of 10, one byte is copied and pixels 8 and 9 come from bits 7 and 6 of the second byte.
  const uint32_t whole = width / 8;
  for (uint32_t y = 0; y < rows_present; ++y) {
    const auto* src = reinterpret_cast<const uint8_t*>(rows.data()) + size_t(y) * row_bytes;
    uint8_t* dst = raster.pixels.data() + size_t(y) * size.width;
    for (uint32_t i = 0; i < whole; ++i) std::memcpy(dst + 8 * size_t(i), expansion[src[i]].data(), 8);
    for (uint32_t x = whole * 8; x < width; ++x) dst[x] = expansion[src[x >> 3]][x & 7];
  }
  return raster;
}

size_t filter_index(const Document& doc, const Dictionary& image, ImageCoding coding) {
  const auto names = filter_names(doc, image);
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string_view n = names[i];
    if ((coding == ImageCoding::ccitt && (n == "CCITTFaxDecode" || n == "CCF")) ||
        (coding == ImageCoding::jbig2 && n == "JBIG2Decode") || (coding == ImageCoding::jpx && n == "JPXDecode"))
      return i;
  }
  // When no filter matches, the result is the filter count, which data_before_filter reads as the
  // whole chain.
  return names.size();
}

}  // namespace

std::optional<Raster> decode_coded_image(const Document& doc, const Stream& image, ImageCoding coding) {
  if (coding != ImageCoding::ccitt && coding != ImageCoding::jbig2 && coding != ImageCoding::jpx)
    return std::nullopt;
  const size_t index = filter_index(doc, image.dict, coding);
  auto data = data_before_filter(doc, image, index);
  if (!data) return std::nullopt;
  // JPX output keeps the decoder's own size, and no Decode array is applied to it.
  if (coding == ImageCoding::jpx) return decode_jpx(*data);
  const auto size = declared_size(doc, image.dict);
  if (!size) return std::nullopt;
  const Dictionary* parms = filter_parms(doc, image.dict, index);
  // The long key and the inline-image abbreviation are both honoured.
  const bool mask = boolean_parm(doc, &image.dict, "ImageMask", false) || boolean_parm(doc, &image.dict, "IM", false);
  const auto levels = decode_tables(doc, image.dict, 1, mask);
  // Black is sample 0 and white is sample 255 under the Decode levels, so Decode [1 0] makes black
  // 255 and white 0.
  const uint8_t black = levels ? (*levels)[0][0] : 0, white = levels ? (*levels)[0][255] : 255;
  if (coding == ImageCoding::ccitt) {
    CcittParams p;
    p.k = integer_parm(doc, parms, "K", 0);
    const int64_t columns = integer_parm(doc, parms, "Columns", 1728);
    const int64_t rows = integer_parm(doc, parms, "Rows", 0);
    if (columns < 1 || columns > int64_t(max_image_pixels)) return std::nullopt;
    p.columns = uint32_t(columns);
    // Rows is used only when it is positive and below Height; otherwise Height bounds the
    // decoding. For example, Rows 0 or 5000 with Height 3300 gives 3300.
    p.rows = rows > 0 && rows < int64_t(size->height) ? uint32_t(rows) : size->height;
    p.black_is_1 = boolean_parm(doc, parms, "BlackIs1", false);
    p.encoded_byte_align = boolean_parm(doc, parms, "EncodedByteAlign", false);
    p.end_of_block = boolean_parm(doc, parms, "EndOfBlock", true);
    const std::string rows_data = decode_ccitt(*data, p, max_decoded_stream_bytes);
    // An empty result, from no rows or columns outside the decoder's range, means no image.
    if (rows_data.empty()) return std::nullopt;
    return expand_bitmap(rows_data, p.columns, *size, black, white);
  } else {
    std::string globals;
    if (parms) {
      if (const Stream* g = as_stream(resolved_entry(doc, *parms, "JBIG2Globals"))) {
        auto decoded = decoded_stream(doc, *g);
        // If the globals stream cannot be decoded, the page data is decoded without it.
        if (decoded.ok()) globals = std::move(*decoded.value);
      }
    }
    auto bitmap = decode_jbig2(*data, globals, max_jbig2_memory);
    if (!bitmap) return std::nullopt;
    return expand_bitmap(bitmap->rows, bitmap->width, *size, black, white);
  }
}

void apply_decode_array(const Document& doc, const Dictionary& image, Raster& raster, bool grey_mask) {
  const uint32_t channels = raster.channels;
  const auto levels = decode_tables(doc, image, channels, grey_mask);
  if (!levels) return;
  uint8_t* p = raster.pixels.data();
  const size_t n = raster.pixels.size();
  if (channels == 1) {
    const auto& grey = (*levels)[0];
    for (size_t i = 0; i < n; ++i) p[i] = grey[p[i]];
    return;
  }
  // Each channel of a pixel goes through its own table, and a trailing partial pixel is left as it
  // is.
  for (size_t i = 0; i + channels <= n; i += channels)
    for (uint32_t c = 0; c < channels; ++c) p[i + c] = (*levels)[c][p[i + c]];
}

ImageCoding image_coding(const Document& doc, const Dictionary& image) {
  ImageCoding coding = ImageCoding::raw;
  for (std::string_view name : filter_names(doc, image)) {
    // A DCT filter wins wherever it sits in the list. Among the other codings, the first one found
    // is kept.
    if (name == "DCTDecode" || name == "DCT") return ImageCoding::jpeg;
    if (coding != ImageCoding::raw) continue;
    if (name == "CCITTFaxDecode" || name == "CCF") coding = ImageCoding::ccitt;
    if (name == "JBIG2Decode") coding = ImageCoding::jbig2;
    if (name == "JPXDecode") coding = ImageCoding::jpx;
  }
  return coding;
}

std::optional<std::string> jpeg_data(const Document& doc, const Stream& image) {
  const auto names = filter_names(doc, image.dict);
  size_t dct = 0;
  while (dct < names.size() && names[dct] != "DCTDecode" && names[dct] != "DCT") ++dct;
  if (dct == names.size()) return std::nullopt;
  return data_before_filter(doc, image, dct);
}

int colour_components(const Document& doc, const Object* colour_space) {
  const Object* space = resolve_object(doc, colour_space);
  if (auto name = as_name(space)) {
    if (*name == "G" || *name == "DeviceGray" || *name == "CalGray") return 1;
    if (*name == "RGB" || *name == "DeviceRGB" || *name == "CalRGB") return 3;
    if (*name == "CMYK" || *name == "DeviceCMYK") return 4;
    // Any other name, Indexed included, gives 0, which callers treat as unknown.
    return 0;
  }
  const Array* array = as_array(space);
  if (!array || array->items.size() < 2) return 0;
  if (as_name(resolve_object(doc, &array->items[0])) != "ICCBased") return 0;
  const Stream* profile = as_stream(resolve_object(doc, &array->items[1]));
  if (!profile) return 0;
  auto n = as_integer(resolved_entry(doc, profile->dict, "N"));
  // An ICC profile whose N is not 1, 3 or 4 counts as unknown.
  return n && (*n == 1 || *n == 3 || *n == 4) ? int(*n) : 0;
}

std::optional<Raster> decode_image(const Document& doc, ObjectId id) {
  const Stream* image = as_stream(object_by_id(doc, id));
  if (!image) return std::nullopt;
  return decode_image_stream(doc, *image);
}

std::optional<Raster> decode_image_stream(const Document& doc, const Stream& stream) {
  const Stream* image = &stream;
  switch (image_coding(doc, image->dict)) {
    case ImageCoding::ccitt:
    case ImageCoding::jbig2:
    case ImageCoding::jpx:
      try {
        return decode_coded_image(doc, *image, image_coding(doc, image->dict));
      } catch (const std::bad_alloc&) {
        return std::nullopt;
      }
    case ImageCoding::jpeg: {
      auto data = jpeg_data(doc, *image);
      if (!data) return std::nullopt;
      auto raster = decode_jpeg(*data);
      if (raster) apply_decode_array(doc, image->dict, *raster);
      return raster;
    }
    case ImageCoding::raw:
      break;
  }
  const auto size = declared_size(doc, image->dict);
  if (!size || !eight_bit_or_unstated(doc, image->dict)) return std::nullopt;
  const Object* colour_space = resolved_entry(doc, image->dict, "ColorSpace");
  auto decoded = decoded_stream(doc, *image);
  if (!decoded.ok()) return std::nullopt;
  std::string& data = *decoded.value;
  // width * height cannot overflow here, because declared_size kept it within max_image_pixels.
  const size_t n = size_t(size->width) * size->height;
  uint32_t channels;
  if (colour_components(doc, colour_space) == 1) {
    // Grey data may be longer than needed; only its first n bytes are used.
    if (data.size() < n) return std::nullopt;
    channels = 1;
  } else {
    // Other spaces must fill whole pixels. For example, 100 x 100 with 30000 bytes gives k = 3
    // (RGB), while 40000 bytes (k = 4) is rejected.
    if (data.size() % n != 0) return std::nullopt;
    const size_t k = data.size() / n;
    // One byte per pixel under an indexed space is a palette index, not a
    // grey level; drawing it as grey would show a wrong picture.
    if (k == 1 && !is_indexed(doc, colour_space))
      channels = 1;
    else if (k == 3)
      channels = 3;
    else
      return std::nullopt;
  }
  Raster raster{size->width, size->height, channels, {}};
  try {
    // Only n * channels bytes are copied into the raster.
    raster.pixels.assign(data.begin(), data.begin() + ptrdiff_t(n * channels));
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  apply_decode_array(doc, image->dict, raster);
  return raster;
}

bool image_is_renderable(const Document& doc, ObjectId id) {
  const Stream* image = as_stream(object_by_id(doc, id));
  if (!image) return false;
  switch (image_coding(doc, image->dict)) {
    case ImageCoding::jpeg:
    // JPEG and JPX are taken as renderable without reading their data.
    case ImageCoding::jpx: return true;
    case ImageCoding::ccitt:
    case ImageCoding::jbig2: return declared_size(doc, image->dict).has_value();
    case ImageCoding::raw: break;
  }
  // An image above the pixel budget would not be decoded either.
  return declared_size(doc, image->dict) && eight_bit_or_unstated(doc, image->dict);
}

}  // namespace quirelle
