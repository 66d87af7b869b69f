#pragma once

// What the glyphs of an embedded CID font stand for, read from the font
// program's own Unicode cmap (or its glyph names) with FreeType: for fonts
// that name no character collection and carry no ToUnicode map.

#include <string_view>

#include "document/document.h"
#include "text/tounicode.h"

namespace quirelle {

// CID to text for a CIDFont dictionary (a Type0 font's descendant), through
// its CIDToGIDMap. Empty when the font embeds no program FreeType can read
// or the program says nothing about Unicode.
CodeTextMap embedded_cid_text(const Document& doc, const Dictionary& cid_font);

}  // namespace quirelle
