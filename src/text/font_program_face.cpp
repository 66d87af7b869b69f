/*
 * Opens in-memory font bytes with a FreeType library of their own, both owned by the result.
 */
#include "text/font_program_face.h"

namespace quirelle {

std::optional<FontProgramFace> open_font_program(std::string_view program) {
  if (program.empty()) return std::nullopt;
  FontProgramFace opened;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return std::nullopt;
  // Owned first, so a failed face open still closes the library.
  opened.library.reset(library);
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(program.data()), FT_Long(program.size()), 0,
                         &face) != 0)
    return std::nullopt;
  opened.face.reset(face);
  return opened;
}

}  // namespace quirelle
