// libFuzzer target over the coded-image decoders: the first byte picks the
// decoder (and, for fax data, its parameters), the rest is the data. Whole
// documents reach the same decoders through fuzz_document, but slowly; here
// each input is one image.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "img/ccitt_decode.h"
#include "img/image_placement.h"
#include "img/jbig2_decode.h"
#include "img/jpx_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quirelle;
  if (size < 3) return 0;
  const uint8_t selector = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data) + 3, size - 3);
  switch (selector % 4) {
    case 0:
    case 1: {
      CcittParams params;
      params.k = selector & 0x10 ? -1 : (selector >> 2) & 3;
      params.columns = 1 + ((uint32_t(data[1]) << 8 | data[2]) & 0x1fff);
      params.rows = (selector & 0x20) ? 0 : 1 + data[2] % 64;
      params.black_is_1 = selector & 0x40;
      params.encoded_byte_align = selector & 0x80;
      decode_ccitt(rest, params, size_t(8) << 20);
      break;
    }
    case 2: {
      // The globals are the first data[1] bytes, the page the rest.
      const size_t split = std::min<size_t>(data[1], rest.size());
      decode_jbig2(rest.substr(split), rest.substr(0, split), size_t(64) << 20);
      break;
    }
    case 3:
      decode_jpx(rest);
      break;
  }
  return 0;
}
