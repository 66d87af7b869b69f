#include "text/program_encoding.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

#include "text/glyph_names.h"

namespace quirelle {
namespace {

struct LibraryCloser {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceCloser {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};

// The program's own encoding: a custom one (TeX fonts, subsets) or
// StandardEncoding.
bool select_adobe_charmap(FT_Face face) {
  for (FT_Encoding encoding : {FT_ENCODING_ADOBE_CUSTOM, FT_ENCODING_ADOBE_STANDARD})
    if (FT_Select_Charmap(face, encoding) == 0) return true;
  return false;
}

}  // namespace

CodeTextMap program_builtin_encoding(std::string_view program) {
  CodeTextMap out;
  if (program.empty()) return out;
  FT_Library raw_library = nullptr;
  if (FT_Init_FreeType(&raw_library) != 0) return out;
  std::unique_ptr<FT_LibraryRec_, LibraryCloser> library(raw_library);
  FT_Face raw_face = nullptr;
  if (FT_New_Memory_Face(raw_library, reinterpret_cast<const FT_Byte*>(program.data()), FT_Long(program.size()), 0,
                         &raw_face) != 0)
    return out;
  std::unique_ptr<FT_FaceRec_, FaceCloser> face(raw_face);
  if (!FT_HAS_GLYPH_NAMES(raw_face) || !select_adobe_charmap(raw_face)) return out;
  char name[64];
  for (FT_ULong code = 0; code < 256; ++code) {
    const FT_UInt glyph = FT_Get_Char_Index(raw_face, code);
    if (glyph == 0 || FT_Get_Glyph_Name(raw_face, glyph, name, sizeof name) != 0) continue;
    if (auto text = glyph_text(name)) out[uint32_t(code)] = std::move(*text);
  }
  return out;
}

}  // namespace quirelle
