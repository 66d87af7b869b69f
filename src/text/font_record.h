#pragma once

// A font as the text interpreter needs it: how codes become text, how far
// each glyph advances, and the style flags that travel on every span.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "document/object.h"
#include "document/resource_name_hash.h"
#include "text/character_collections.h"
#include "text/predefined_cmaps.h"
#include "text/symbol_fonts.h"
#include "text/tounicode.h"

namespace quirelle {

struct FontRecord {
  // From the ToUnicode CMap. Absent when the font has none that could be
  // read; present (possibly empty) once a stream was parsed.
  std::optional<CodeTextMap> tounicode;
  // From the Differences of the Encoding, or else from the built-in encoding
  // of an embedded Type 1 program.
  CodeTextMap encoding;
  // Glyph widths in thousandths of the text-space unit.
  std::unordered_map<uint32_t, float> widths;
  float default_width = 500;  // thousandths of the text-space unit
  bool two_byte = false;      // Type0: every code is two bytes, big-endian
  bool tex_text = false;      // TeX text font without ToUnicode (OT1 layout)
  bool type3 = false;         // Type 3: codes select glyph procedures, not characters
  bool bold = false;
  bool italic = false;
  bool mono = false;
  // Symbol and dingbat fonts read their codes in their own encoding.
  SymbolFont symbol = SymbolFont::none;

  // Two-byte fonts: the predefined CMap named as the Encoding, when known.
  std::optional<PredefinedCMap> cmap;
  // Two-byte fonts without ToUnicode: the Adobe collection their CIDs belong
  // to (from CIDSystemInfo, else from the CMap), and what the embedded font
  // program says its CIDs stand for when no collection does.
  CharacterCollection collection = CharacterCollection::none;
  CodeTextMap cid_text;
  // Vertical writing (a -V CMap): glyphs advance down the page by
  // vertical_advance thousandths of the text-space unit (DW2).
  bool vertical = false;
  float vertical_advance = 1000;
};

// Font resource name (the bytes of the Name) to font, compared byte for byte.
// Records are immutable once loaded, so pages that name the same font
// dictionary may share one.
using PageFontMap =
    std::unordered_map<std::string, std::shared_ptr<const FontRecord>, ResourceNameHash, std::equal_to<>>;

// What one call has already loaded: fonts by font dictionary, so a document
// of thousands of pages loads each font once instead of once per page, and
// ToUnicode maps by stream, so fonts that share one map read it once.
struct FontCache {
  std::unordered_map<const Dictionary*, std::shared_ptr<const FontRecord>> fonts;
  std::unordered_map<const Stream*, std::shared_ptr<const CodeTextMap>> tounicode;
  size_t size() const { return fonts.size(); }
};

}  // namespace quirelle
