/*
 * Decodes JPEG 2000 data held in memory with OpenJPEG and turns the result into an 8-bit grey or
 * RGB Raster. decode_jpx picks JP2 or bare codestream from the first bytes and feeds a MemoryInput
 * to an OpenJPEG stream through the read, skip and seek callbacks. It hands codec, stream and
 * image to run_decoder, then destroys whichever of them exist. run_decoder silences OpenJPEG's
 * messages and checks the header's component count and pixel area before decoding. to_raster then
 * stretches each component over the first one's size, scales its samples to 8 bits through
 * ComponentScale and converts sYCC or CMYK to RGB.
 */
#include "img/jpx_decode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include <openjpeg.h>

namespace quirelle {
namespace {

// OpenJPEG reads through callbacks; this one serves a byte range.
struct MemoryInput {
  // The bytes being read and the read position in them, shared by read_input, skip_input and
  // seek_input through OpenJPEG's user pointer.
  std::string_view data;
  size_t at = 0;
};

OPJ_SIZE_T read_input(void* buffer, OPJ_SIZE_T size, void* user) {
  auto* in = static_cast<MemoryInput*>(user);
  // At or past the end, (OPJ_SIZE_T)-1 tells OpenJPEG the stream has ended.
  if (in->at >= in->data.size()) return OPJ_SIZE_T(-1);
  const size_t n = std::min(size_t(size), in->data.size() - in->at);
  std::memcpy(buffer, in->data.data() + in->at, n);
  in->at += n;
  return n;
}

OPJ_OFF_T skip_input(OPJ_OFF_T n, void* user) {
  auto* in = static_cast<MemoryInput*>(user);
  const OPJ_OFF_T left = OPJ_OFF_T(in->data.size() - std::min(in->at, in->data.size()));
  // The position stays within [0, size], and the return value is the distance actually moved: with
  // at = 10 of 100 bytes, a skip of 200 moves 90 and a skip of -50 moves -10.
  const OPJ_OFF_T step = std::clamp<OPJ_OFF_T>(n, -OPJ_OFF_T(in->at), left);
  in->at = size_t(OPJ_OFF_T(in->at) + step);
  return step;
}

OPJ_BOOL seek_input(OPJ_OFF_T to, void* user) {
  auto* in = static_cast<MemoryInput*>(user);
  // Seeking to exactly the end is accepted; the next read then reports the end of the stream.
  if (to < 0 || size_t(to) > in->data.size()) return OPJ_FALSE;
  in->at = size_t(to);
  return OPJ_TRUE;
}

void ignore_message(const char*, void*) {}

// A JP2 file starts with its signature box; anything else is read as a
// bare codestream.
OPJ_CODEC_FORMAT format_of(std::string_view data) {
  static constexpr unsigned char jp2_signature[] = {0, 0, 0, 0x0c, 'j', 'P', ' ', ' '};
  return data.size() >= 8 && std::memcmp(data.data(), jp2_signature, 8) == 0 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K;
}

// One component's samples scaled to 8 bits: a lookup table over the
// component's range for precisions up to 16 bits, arithmetic otherwise.
class ComponentScale {
 public:
  // For signed components, offset_ shifts samples up by half the range, so 8-bit signed -128..127
  // becomes 0..255; top_ is the largest unsigned value, 2^prec - 1.
  explicit ComponentScale(const opj_image_comp_t& c)
      : offset_(c.sgnd ? int64_t(1) << (c.prec - 1) : 0), top_((int64_t(1) << c.prec) - 1) {
    if (c.prec <= 16) {
      table_.resize(size_t(top_) + 1);
      // Rounded to nearest: with prec 4 (top_ 15), value 7 gives (1785 + 7) / 15 = 119.
      for (int64_t v = 0; v <= top_; ++v) table_[size_t(v)] = uint8_t((v * 255 + top_ / 2) / top_);
    }
  }
  uint8_t operator()(int32_t raw) const {
    // Out-of-range samples are clamped into [0, top_] first, so the table index stays inside the
    // table.
    const int64_t v = std::clamp<int64_t>(int64_t(raw) + offset_, 0, top_);
    return table_.empty() ? uint8_t((v * 255 + top_ / 2) / top_) : table_[size_t(v)];
  }

 private:
  int64_t offset_;
  int64_t top_;
  std::vector<uint8_t> table_;
};

// One component laid over the full image: for each output column and row,
// the component's sample index; subsampled components are stretched.
struct ComponentGrid {
  const opj_image_comp_t* comp;
  ComponentScale scale;
  std::vector<uint32_t> columns;
  std::vector<uint32_t> rows;
  ComponentGrid(const opj_image_comp_t& c, uint32_t width, uint32_t height) : comp(&c), scale(c) {
    columns.resize(width);
    rows.resize(height);
    // A component half the image width, c.w = 50 for width 100, maps output column 37 to 37 * 50 /
    // 100 = 18; the min keeps the last index inside the component.
    for (uint32_t x = 0; x < width; ++x) columns[x] = uint32_t(std::min<uint64_t>(uint64_t(x) * c.w / width, c.w - 1));
    for (uint32_t y = 0; y < height; ++y) rows[y] = uint32_t(std::min<uint64_t>(uint64_t(y) * c.h / height, c.h - 1));
  }
  // The 8-bit samples of output row y, one per output column.
  void row(uint32_t y, uint8_t* out) const {
    const OPJ_INT32* src = comp->data + size_t(rows[y]) * comp->w;
    for (size_t x = 0; x < columns.size(); ++x) out[x] = scale(src[columns[x]]);
  }
};

uint8_t clamp_byte(float v) { return uint8_t(std::clamp(v + 0.5f, 0.0f, 255.0f)); }

std::optional<Raster> to_raster(const opj_image_t& image) {
  const uint32_t n = image.numcomps;
  // The first component sets the output size; ComponentGrid stretches the others to it.
  const uint32_t width = image.comps[0].w, height = image.comps[0].h;
  for (uint32_t i = 0; i < n; ++i) {
    const opj_image_comp_t& c = image.comps[i];
    // Precision is kept to 1..31 so the shifts in ComponentScale stay defined; one bad component
    // rejects the whole image.
    if (!c.data || c.w == 0 || c.h == 0 || c.prec < 1 || c.prec > 31) return std::nullopt;
  }
  // One or two components come out as grey from the first alone; three or more come out as RGB,
  // and a fourth is read only for CMYK.
  const bool colour = n >= 3;
  Raster raster{width, height, colour ? 3u : 1u, {}};
  raster.pixels.resize(size_t(width) * height * raster.channels);
  std::vector<ComponentGrid> grids;
  for (uint32_t i = 0; i < (colour ? std::min(n, 4u) : 1u); ++i) grids.emplace_back(image.comps[i], width, height);
  std::vector<std::vector<uint8_t>> rows(grids.size(), std::vector<uint8_t>(width));
  const bool sycc = image.color_space == OPJ_CLRSPC_SYCC;
  const bool cmyk = image.color_space == OPJ_CLRSPC_CMYK && n >= 4;
  uint8_t* out = raster.pixels.data();
  for (uint32_t y = 0; y < height; ++y) {
    for (size_t i = 0; i < grids.size(); ++i) grids[i].row(y, rows[i].data());
    if (!colour) {
      std::memcpy(out, rows[0].data(), width);
      out += width;
      continue;
    }
    if (!sycc && !cmyk) {
      for (uint32_t x = 0; x < width; ++x) *out++ = rows[0][x], *out++ = rows[1][x], *out++ = rows[2][x];
      continue;
    }
    for (uint32_t x = 0; x < width; ++x) {
      float c0 = rows[0][x], c1 = rows[1][x], c2 = rows[2][x];
      if (sycc) {
        // Full-range YCbCr to RGB, with chroma centred on 128.
        const float cb = c1 - 128, cr = c2 - 128;
        c1 = c0 - 0.344136f * cb - 0.714136f * cr;
        c2 = c0 + 1.772f * cb;
        c0 = c0 + 1.402f * cr;
      } else {
        // Each channel is inverted and scaled by the inverse of K: with C = 0 and K = 128, red
        // gets 255 * 127 / 255 = 127.
        const float k = 255 - float(rows[3][x]);
        c0 = (255 - c0) * k / 255, c1 = (255 - c1) * k / 255, c2 = (255 - c2) * k / 255;
      }
      *out++ = clamp_byte(c0), *out++ = clamp_byte(c1), *out++ = clamp_byte(c2);
    }
  }
  return raster;
}

// The decode itself; the caller owns the three handles whatever happens.
std::optional<Raster> run_decoder(opj_codec_t* codec, opj_stream_t* stream, opj_image_t** image) {
  // All three handlers are replaced so OpenJPEG prints nothing.
  opj_set_error_handler(codec, ignore_message, nullptr);
  opj_set_warning_handler(codec, ignore_message, nullptr);
  opj_set_info_handler(codec, ignore_message, nullptr);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  if (!opj_setup_decoder(codec, &parameters)) return std::nullopt;
  if (!opj_read_header(stream, codec, image) || !*image) return std::nullopt;
  const opj_image_t& header = **image;
  // These checks use only the header, so an oversized or odd image is refused before opj_decode
  // allocates its pixels.
  if (header.numcomps < 1 || header.numcomps > 4 || header.x1 <= header.x0 || header.y1 <= header.y0)
    return std::nullopt;
  if (uint64_t(header.x1 - header.x0) * (header.y1 - header.y0) > max_image_pixels) return std::nullopt;
  if (!opj_decode(codec, stream, *image) || !opj_end_decompress(codec, stream)) return std::nullopt;
  return to_raster(**image);
}

}  // namespace

std::optional<Raster> decode_jpx(std::string_view data) {
  if (data.size() < 8) return std::nullopt;
  MemoryInput input{data, 0};
  opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
  opj_codec_t* codec = opj_create_decompress(format_of(data));
  opj_image_t* image = nullptr;
  std::optional<Raster> raster;
  if (stream && codec) {
    opj_stream_set_user_data(stream, &input, nullptr);
    opj_stream_set_user_data_length(stream, data.size());
    opj_stream_set_read_function(stream, read_input);
    opj_stream_set_skip_function(stream, skip_input);
    opj_stream_set_seek_function(stream, seek_input);
    // An allocation failure inside run_decoder or to_raster gives no raster; the handles are still
    // freed below.
    try {
      raster = run_decoder(codec, stream, &image);
    } catch (const std::bad_alloc&) {
      raster.reset();
    }
  }
  // opj_read_header may have created the image even when a later step failed, so it is freed
  // whenever it is set.
  if (image) opj_image_destroy(image);
  if (codec) opj_destroy_codec(codec);
  if (stream) opj_stream_destroy(stream);
  return raster;
}

}  // namespace quirelle
