#pragma once

// The built-in encoding of an embedded compact (CFF, FontFile3) or Type 1
// font program, read through FreeType: code to glyph name to text.

#include <string_view>

#include "text/tounicode.h"

namespace quirelle {

// One-byte codes of the program's own encoding whose glyph names the
// glyph-name table knows. A program FreeType cannot open, or one without
// an Adobe encoding, gives an empty map.
CodeTextMap program_builtin_encoding(std::string_view program);

}  // namespace quirelle
