#include "img/png_encode.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <new>
#include <vector>

namespace quirelle {
namespace {

// zlib's fastest level: the output is read once, and at higher levels
// compressing a page-sized image costs more than everything else a page does.
constexpr int png_compression_level = 1;

// The rows libpng is given: 8-bit samples, or 1-bit for a grey raster that
// holds only black and white (a scan, a fax, a stencil), which is an eighth
// of the bytes to compress and to carry.
struct PngRows {
  uint32_t width = 0;
  uint32_t height = 0;
  int bit_depth = 8;
  int colour_type = PNG_COLOR_TYPE_GRAY;
  std::vector<png_bytep> rows;
};

struct PngSink {
  std::string* out = nullptr;
  bool failed = false;
};

void write_bytes(png_structp png, png_bytep data, size_t size) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  if (!sink->failed) {
    try {
      sink->out->append(reinterpret_cast<const char*>(data), size);
    } catch (const std::bad_alloc&) {
      sink->failed = true;
    }
  }
  if (sink->failed) png_error(png, "out of memory");
}

void flush_nothing(png_structp) {}

// libpng reports errors by longjmp to write_png's setjmp; nothing is printed.
[[noreturn]] void silent_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void silent_warning(png_structp, png_const_charp) {}

// libpng's low-level writer, which unlike the simplified one takes a bit
// depth and a compression level. Only C objects live in this frame, so the
// longjmp of an error skips no destructor.
bool write_png(const PngRows& in, std::string& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, silent_error, silent_warning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  PngSink sink{&out, false};
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, write_bytes, flush_nothing);
  png_set_IHDR(png, info, in.width, in.height, in.bit_depth, in.colour_type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, png_compression_level);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(in.rows.data()));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool black_and_white(const Raster& raster) {
  return raster.channels == 1 &&
         std::all_of(raster.pixels.begin(), raster.pixels.end(), [](uint8_t p) { return p == 0 || p == 255; });
}

// A black-and-white grey raster packed 8 pixels a byte, first pixel in the
// high bit, 1 white.
std::vector<uint8_t> pack_bits(const Raster& raster) {
  const size_t row_bytes = (size_t(raster.width) + 7) / 8;
  std::vector<uint8_t> packed(row_bytes * raster.height);
  for (uint32_t y = 0; y < raster.height; ++y) {
    const uint8_t* src = raster.pixels.data() + size_t(y) * raster.width;
    uint8_t* dst = packed.data() + size_t(y) * row_bytes;
    uint32_t x = 0;
    for (; x + 8 <= raster.width; x += 8, ++dst) {
      uint8_t byte = 0;
      for (int bit = 0; bit < 8; ++bit) byte = uint8_t(byte << 1 | (src[x + bit] >> 7));
      *dst = byte;
    }
    if (x < raster.width) {
      uint8_t byte = 0;
      for (uint32_t bit = 0; bit < 8; ++bit) byte = uint8_t(byte << 1 | (x + bit < raster.width ? src[x + bit] >> 7 : 0));
      *dst = byte;
    }
  }
  return packed;
}

}  // namespace

std::optional<std::string> encode_png(const Raster& raster) {
  if (raster.width == 0 || raster.height == 0) return std::nullopt;
  if (uint64_t(raster.width) * raster.height > max_image_pixels) return std::nullopt;
  int colour_type;
  switch (raster.channels) {
    case 1: colour_type = PNG_COLOR_TYPE_GRAY; break;
    case 3: colour_type = PNG_COLOR_TYPE_RGB; break;
    case 4: colour_type = PNG_COLOR_TYPE_RGB_ALPHA; break;
    default: return std::nullopt;
  }
  if (raster.pixels.size() != size_t(raster.width) * raster.height * raster.channels) return std::nullopt;
  try {
    PngRows in{raster.width, raster.height, 8, colour_type, {}};
    std::vector<uint8_t> packed;
    size_t stride = size_t(raster.width) * raster.channels;
    const uint8_t* first = raster.pixels.data();
    if (black_and_white(raster)) {
      packed = pack_bits(raster);
      in.bit_depth = 1;
      stride = (size_t(raster.width) + 7) / 8;
      first = packed.data();
    }
    in.rows.resize(raster.height);
    for (uint32_t y = 0; y < raster.height; ++y) in.rows[y] = const_cast<png_bytep>(first + y * stride);
    std::string out;
    out.reserve(stride * raster.height / 4 + 1024);
    if (!write_png(in, out)) return std::nullopt;
    return out;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace quirelle
