#include "text/embedded_cmap.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CID_H

#include <memory>
#include <string>
#include <vector>

#include "document/access.h"
#include "document/stream_filters.h"
#include "text/font_program_face.h"
#include "text/glyph_names.h"
#include "document/utf8.h"

namespace quirelle {
namespace {

// Font programs beyond this many glyphs are not read: CIDs are 16 bits.
constexpr uint32_t max_glyphs = 65536;

std::string font_program(const Document& doc, const Dictionary& cid_font) {
  const Dictionary* descriptor = dict_entry(doc, cid_font, "FontDescriptor");
  if (!descriptor) return {};
  for (const char* key : {"FontFile2", "FontFile3"}) {
    const Stream* stream = as_stream(resolve_object(doc, descriptor->find(key)));
    if (!stream) continue;
    auto decoded = decoded_stream(doc, *stream);
    if (decoded.ok()) return std::move(*decoded.value);
  }
  return {};
}

// Glyph index to text: the Unicode cmap first (the lowest code point of a
// glyph wins, so a base letter beats its compatibility forms), else the
// glyph names of a post table or a CFF charset.
std::vector<std::string> glyph_texts(FT_Face face) {
  std::vector<std::string> texts(std::min<uint32_t>(uint32_t(face->num_glyphs), max_glyphs));
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
    FT_UInt glyph = 0;
    for (FT_ULong cp = FT_Get_First_Char(face, &glyph); glyph != 0; cp = FT_Get_Next_Char(face, cp, &glyph)) {
      if (glyph < texts.size() && texts[glyph].empty() && is_scalar_value(uint32_t(cp)))
        append_utf8(texts[glyph], char32_t(cp));
    }
    return texts;
  }
  if (!FT_HAS_GLYPH_NAMES(face)) return texts;
  char name[64];
  for (FT_UInt glyph = 0; glyph < texts.size(); ++glyph) {
    if (FT_Get_Glyph_Name(face, glyph, name, sizeof name) != 0) continue;
    if (auto text = glyph_text(name)) texts[glyph] = std::move(*text);
  }
  return texts;
}

// CID to glyph index: a CIDToGIDMap stream of big-endian pairs, the CFF
// program's own CIDs, or else the identity.
void map_cids(const Document& doc, const Dictionary& cid_font, FT_Face face,
              const std::vector<std::string>& texts, CodeTextMap& out) {
  if (const Stream* map = as_stream(resolve_object(doc, cid_font.find("CIDToGIDMap")))) {
    auto decoded = decoded_stream(doc, *map);
    if (!decoded.ok()) return;
    const std::string& bytes = *decoded.value;
    for (size_t cid = 0; 2 * cid + 1 < bytes.size(); ++cid) {
      const uint32_t glyph = uint32_t(uint8_t(bytes[2 * cid])) << 8 | uint8_t(bytes[2 * cid + 1]);
      if (glyph != 0 && glyph < texts.size() && !texts[glyph].empty()) out[uint32_t(cid)] = texts[glyph];
    }
    return;
  }
  FT_Bool cid_keyed = 0;
  FT_Get_CID_Is_Internally_CID_Keyed(face, &cid_keyed);
  for (FT_UInt glyph = 1; glyph < texts.size(); ++glyph) {
    if (texts[glyph].empty()) continue;
    FT_UInt cid = glyph;
    if (cid_keyed && FT_Get_CID_From_Glyph_Index(face, glyph, &cid) != 0) continue;
    out[cid] = texts[glyph];
  }
}

}  // namespace

CodeTextMap embedded_cid_text(const Document& doc, const Dictionary& cid_font) {
  CodeTextMap out;
  const std::string program = font_program(doc, cid_font);
  auto opened = open_font_program(program);
  if (!opened) return out;
  FT_Face face = opened->face.get();
  map_cids(doc, cid_font, face, glyph_texts(face), out);
  return out;
}

}  // namespace quirelle
