#include <zlib.h>

#include <algorithm>
#include <cstdint>

#include "document/stream_filters.h"

namespace quirelle {
namespace {

// Inflates with the given window bits straight into `out`, which grows
// geometrically up to `limit`; returns "" on a clean end of stream.
std::string inflate_into(std::string_view in, int window_bits, std::string& out, size_t limit,
                         bool& produced) {
  z_stream z{};
  if (inflateInit2(&z, window_bits) != Z_OK) return "zlib initialisation failed";
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = uInt(in.size());
  const size_t start = out.size();
  size_t used = start;
  std::string error = "flate data ends early";
  for (;;) {
    if (used == out.size()) {
      if (used >= limit + 1) {
        error = std::string(output_limit_error);
        break;
      }
      // One byte past the limit tells a stream that ends at the limit from
      // one that goes on.
      size_t grown = std::min(limit + 1, std::max<size_t>(used * 2, used + 65536));
      out.resize(grown);
    }
    const size_t room = std::min<size_t>(out.size() - used, UINT32_MAX);
    z.next_out = reinterpret_cast<Bytef*>(out.data() + used);
    z.avail_out = uInt(room);
    int rc = inflate(&z, Z_NO_FLUSH);
    used += room - z.avail_out;
    if (rc == Z_STREAM_END) {
      error.clear();
      break;
    }
    if (rc == Z_BUF_ERROR && z.avail_in == 0) break;  // truncated input
    if (rc == Z_BUF_ERROR && z.avail_out == 0) continue;  // only out of room
    if (rc != Z_OK) {
      error = std::string("corrupt flate data: ") + (z.msg ? z.msg : "unknown error");
      break;
    }
  }
  inflateEnd(&z);
  produced = used > start;
  if (used > limit) {
    used = limit;
    error = std::string(output_limit_error);
  }
  out.resize(used);
  return error;
}

}  // namespace

std::string decode_flate(std::string_view in, std::string& out, size_t limit) {
  size_t start = out.size();
  bool produced = false;
  std::string error = inflate_into(in, MAX_WBITS, out, limit, produced);
  if (!error.empty() && !produced && error != output_limit_error) {
    // Some writers omit or mangle the two-byte zlib header; try raw deflate.
    out.resize(start);
    bool raw_produced = false;
    std::string raw_error = inflate_into(in, -MAX_WBITS, out, limit, raw_produced);
    if (raw_produced || raw_error.empty()) return raw_error;
    out.resize(start);
  }
  return error;
}

}  // namespace quirelle
