#pragma once
// CCITT fax decoding (ITU-T T.4 Group 3 one- and two-dimensional, T.6
// Group 4), as the CCITTFaxDecode filter gives it: packed rows of 1-bit
// samples. No packaged decoder takes raw fax data with these parameters
// (libtiff's codec is reachable only through a TIFF file and wants
// end-of-line codes in Group 3 data), so this one is written out; it is
// bounded by the rows it may produce and by its input.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quirelle {

// The filter's parameters with the PDF standard's defaults.
struct CcittParams {
  int64_t k = 0;            // < 0 Group 4, 0 Group 3 1-D, > 0 Group 3 mixed 1-D/2-D
  uint32_t columns = 1728;  // pixels per row
  uint32_t rows = 0;        // 0: as many as the data holds
  bool black_is_1 = false;  // black pixels as 1 bits (otherwise 0 bits)
  bool encoded_byte_align = false;  // each coded row starts on a byte boundary
  bool end_of_block = true;         // unused: decoding stops at the mark, at `rows`, or at the data's end
};

// Rows of ceil(columns / 8) bytes each, top first. Decoding stops at the
// end-of-block (or return-to-control) mark, after `rows` rows, when the
// next row would pass `limit` bytes, or at damage; rows decoded before
// damage are kept. Empty for columns outside 1..2^20.
std::string decode_ccitt(std::string_view data, const CcittParams& params, size_t limit);

}  // namespace quirelle
