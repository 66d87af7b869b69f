#pragma once

// The predefined CMaps a two-byte font may name as its Encoding (ISO 32000,
// 9.7.5.2): how their codes split into characters and what the characters
// are. Unicode CMaps carry the code point in the code; the legacy national
// encodings are converted by ICU.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/character_collections.h"

namespace quirelle {

enum class CMapCoding : uint8_t {
  identity,  // two-byte codes are CIDs (Identity-H, Identity-V)
  utf16,     // two-byte UTF-16 units, surrogate pairs joined (the UCS2 and UTF16 CMaps)
  legacy,    // one- and two-byte codes of a national encoding, converted by ICU
};

// Which first bytes of a legacy coding start a two-byte code.
enum class LeadBytes : uint8_t {
  all,          // every code is two bytes (the ISO-2022 row/cell CMaps H, V, GB-H, KSC-H)
  from_81,      // 0x81 to 0xFE (GBK, Big Five, Unified Hangul Code)
  from_a1,      // 0x8E and 0xA1 to 0xFE (EUC-JP, EUC-KR)
  shift_jis,    // 0x81 to 0x9F and 0xE0 to 0xFC
  utf8,         // UTF-8: the lead byte tells the length
};

struct PredefinedCMap {
  CMapCoding coding = CMapCoding::identity;
  CharacterCollection collection = CharacterCollection::none;
  bool vertical = false;
  const char* converter = nullptr;  // ICU converter name, legacy codings only
  LeadBytes lead = LeadBytes::all;
  uint16_t row_cell_offset = 0;  // added to ISO-2022 row/cell codes to make EUC codes
};

// The CMap of an Encoding name; nothing for names this reader does not know.
std::optional<PredefinedCMap> predefined_cmap(std::string_view name);

// Bytes of the code starting with `first` in a legacy coding (1 to 4).
size_t legacy_code_length(LeadBytes lead, uint8_t first);

// The text of one legacy code (`length` bytes, big-endian in `code`),
// through ICU; empty when the encoding has no character for it.
std::string legacy_code_text(const PredefinedCMap& cmap, uint32_t code, size_t length);

}  // namespace quirelle
