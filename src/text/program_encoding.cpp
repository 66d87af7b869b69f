/*
 * Reads an embedded font program's own one-byte encoding. FreeType opens the program and selects
 * its Adobe custom or standard charmap. Each code from 0 to 255 then goes through glyph index and
 * glyph name to text via glyph_text. Codes with no glyph, no name or an unknown name are left out
 * of the map.
 */
#include "text/program_encoding.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

#include "text/font_program_face.h"
#include "text/glyph_names.h"

namespace quirelle {
namespace {

// The program's own encoding: a custom one (TeX fonts, subsets) or
// StandardEncoding.
bool select_adobe_charmap(FT_Face face) {
  // The custom charmap is tried first, so a program's own encoding takes precedence over
  // StandardEncoding.
  for (FT_Encoding encoding : {FT_ENCODING_ADOBE_CUSTOM, FT_ENCODING_ADOBE_STANDARD})
    if (FT_Select_Charmap(face, encoding) == 0) return true;
  return false;
}

}  // namespace

CodeTextMap program_builtin_encoding(std::string_view program) {
  CodeTextMap out;
  auto opened = open_font_program(program);
  if (!opened) return out;
  FT_Face face = opened->face.get();
  if (!FT_HAS_GLYPH_NAMES(face) || !select_adobe_charmap(face)) return out;
  char name[64];
  for (FT_ULong code = 0; code < 256; ++code) {
    const FT_UInt glyph = FT_Get_Char_Index(face, code);
    if (glyph == 0 || FT_Get_Glyph_Name(face, glyph, name, sizeof name) != 0) continue;
    if (auto text = glyph_text(name)) out[uint32_t(code)] = std::move(*text);
  }
  return out;
}

}  // namespace quirelle
