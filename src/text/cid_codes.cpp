/*
 * Walks a Type0 font's shown bytes code by code, turning each code into text without ToUnicode and
 * finding the CID its width takes. Decoding tries the CMap's characters, then the Adobe
 * collection, then the embedded CID text; width_cid reads the character back from the decoded
 * glyph text.
 */
#include "text/cid_codes.h"

#include "text/normalise.h"
#include "document/utf8.h"

namespace quirelle {
namespace {

bool character_codes(const FontRecord& font) { return font.cmap && font.cmap->coding != CMapCoding::identity; }

void append_text(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size();) append_normalised(out, next_code_point(text, i));
}

uint32_t read_code(const unsigned char* data, size_t n) {
  uint32_t code = 0;
  // Big-endian: bytes 0x30 0x42 give 0x3042.
  for (size_t k = 0; k < n; ++k) code = (code << 8) | data[k];
  return code;
}

}  // namespace

FontCode next_cid_code(const FontRecord& font, const unsigned char* data, size_t size, size_t& i) {
  size_t n = 2;
  if (font.cmap && font.cmap->coding == CMapCoding::legacy) n = legacy_code_length(font.cmap->lead, data[i]);
  // Expects i < size; a trailing odd byte becomes a one-byte code.
  n = std::min(n, size - i);
  FontCode out{read_code(data + i, n), uint8_t(n)};
  i += n;
  // A high surrogate followed by a low one is one character of four bytes.
  if (font.cmap && font.cmap->coding == CMapCoding::utf16 && n == 2 && out.code >= 0xD800 && out.code < 0xDC00 &&
      i + 1 < size) {
    const uint32_t low = read_code(data + i, 2);
    if (low >= 0xDC00 && low < 0xE000) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; a lone high surrogate stays a
      // two-byte code.
      out = FontCode{0x10000 + ((out.code - 0xD800) << 10) + (low - 0xDC00), 4};
      i += 2;
    }
  }
  return out;
}

bool decode_cid_code(const FontRecord& font, FontCode code, std::string& glyph) {
  if (character_codes(font)) {
    if (font.cmap->coding == CMapCoding::legacy) {
      append_text(glyph, legacy_code_text(*font.cmap, code.code, code.length));
    } else if (is_scalar_value(code.code)) {
      append_normalised(glyph, char32_t(code.code));
    }
    // True even when nothing was appended, so the code is never read as a code point.
    return true;
  }
  if (font.collection != CharacterCollection::none) {
    if (const char32_t cp = collection_code_point(font.collection, code.code)) append_normalised(glyph, cp);
    return true;
  }
  if (!font.cid_text.empty()) {
    if (auto it = font.cid_text.find(code.code); it != font.cid_text.end()) append_text(glyph, it->second);
    return true;
  }
  return false;
}

std::optional<uint32_t> width_cid(const FontRecord& font, FontCode code, std::string_view glyph) {
  if (!character_codes(font)) return code.code;
  if (glyph.empty()) return std::nullopt;
  size_t i = 0;
  // Under a character CMap only the glyph's first character picks the CID.
  return collection_cid(font.collection, next_code_point(glyph, i));
}

}  // namespace quirelle
