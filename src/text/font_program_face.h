#pragma once
// An embedded font program opened by FreeType, for what the program itself
// says about its glyphs. Each face has a library of its own, so threads
// never share FreeType state.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <optional>
#include <string_view>

namespace quirelle {

struct FontProgramFace {
  struct LibraryCloser {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
  };
  struct FaceCloser {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
  };
  // Declared first, destroyed last: the face goes before its library.
  std::unique_ptr<FT_LibraryRec_, LibraryCloser> library;
  std::unique_ptr<FT_FaceRec_, FaceCloser> face;
};

// The program's first face; absent when the bytes are empty or FreeType
// cannot read them. The bytes must outlive the face.
std::optional<FontProgramFace> open_font_program(std::string_view program);

}  // namespace quirelle
