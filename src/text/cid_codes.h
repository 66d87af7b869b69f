#pragma once

// Codes of two-byte (Type0) fonts: how a shown string splits into codes under
// the font's CMap, and what a code stands for when the font has no ToUnicode
// entry for it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/font_record.h"

namespace quirelle {

struct FontCode {
  uint32_t code = 0;  // the bytes, big-endian (a UTF-16 surrogate pair as its code point)
  uint8_t length = 0; // bytes taken from the string
};

// The code starting at `data[i]`; moves `i` past it. Identity and Unicode
// CMaps take two bytes (four for a surrogate pair), legacy encodings one or
// two by the lead byte. A final short code takes the bytes that remain.
FontCode next_cid_code(const FontRecord& font, const unsigned char* data, size_t size, size_t& i);

// Appends the text of `code` from the font's CMap, character collection or
// embedded cmap, and returns true; false when none of these applies and the
// code is to be read as a code point.
bool decode_cid_code(const FontRecord& font, FontCode code, std::string& glyph);

// The CID whose width the code takes: the code itself under Identity CMaps;
// under character CMaps the collection's CID of the decoded character.
// Nothing when it cannot be known (the default width applies).
std::optional<uint32_t> width_cid(const FontRecord& font, FontCode code, std::string_view glyph);

}  // namespace quirelle
