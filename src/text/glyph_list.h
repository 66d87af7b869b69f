#pragma once

// The Adobe Glyph List and the TeX glyph names, generated at build time by
// tools/glyph_tables.py: glyph name to text, sorted by name in byte order.

#include <cstddef>
#include <string_view>

namespace quirelle {

struct GlyphListEntry {
  std::string_view name;
  std::string_view text;  // UTF-8, one or a few characters
};

extern const GlyphListEntry glyph_list[];
extern const size_t glyph_list_size;

}  // namespace quirelle
