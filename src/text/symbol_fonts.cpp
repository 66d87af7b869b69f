#include "text/symbol_fonts.h"

#include <algorithm>
#include <array>

#include "text/base_encodings.h"
#include "document/utf8.h"

namespace quirelle {
namespace {

struct CodeChar {
  uint8_t code;
  char32_t cp;
};

// The Wingdings glyphs that documents use as list bullets and check marks.
constexpr CodeChar wingdings_codes[] = {
    {0x6C, 0x25CF}, {0x6D, 0x274D}, {0x6E, 0x25A0}, {0x6F, 0x25A1}, {0x70, 0x25FB}, {0x71, 0x2751},
    {0x72, 0x2752}, {0x73, 0x2B27}, {0x74, 0x29EB}, {0x75, 0x25C6}, {0x76, 0x2756}, {0x77, 0x2B25},
    {0x9F, 0x2022}, {0xA0, 0x25AA}, {0xA1, 0x25CB}, {0xA7, 0x25AA}, {0xA8, 0x25FB}, {0xAB, 0x2605},
    {0xD8, 0x27A2}, {0xE0, 0x2794}, {0xE8, 0x2794}, {0xF0, 0x21E8}, {0xFB, 0x2717}, {0xFC, 0x2714},
    {0xFD, 0x2612}, {0xFE, 0x2611},
};

// Fonts of unknown layout (OpenSymbol standing in for Symbol or Wingdings):
// only the private-use codes that are bullets in Symbol (0xB7) or in
// Wingdings, where the other font has no bullet at that code.
constexpr CodeChar common_bullet_codes[] = {
    {0x6C, 0x25CF}, {0x6E, 0x25A0}, {0x71, 0x2751}, {0x75, 0x25C6}, {0x76, 0x2756},
    {0x77, 0x2B25}, {0xA7, 0x25AA}, {0xB7, 0x2022}, {0xD8, 0x27A2}, {0xFC, 0x2714},
};

template <size_t N>
char32_t find_code(const CodeChar (&table)[N], uint8_t code) {
  for (const CodeChar& entry : table)
    if (entry.code == code) return entry.cp;
  return 0;
}

// ZapfDingbats was the model of Unicode's Dingbats block, which keeps its
// order: most codes are a fixed offset from their character. The exceptions
// are the glyphs Unicode already had elsewhere.
char32_t dingbat_char(uint8_t code) {
  switch (code) {
    case 0x20: return 0x20;
    case 0x25: return 0x260E;
    case 0x2A: return 0x261B;
    case 0x2B: return 0x261E;
    case 0x48: return 0x2605;
    case 0x6C: return 0x25CF;
    case 0x6E: return 0x25A0;
    case 0x73: return 0x25B2;
    case 0x74: return 0x25BC;
    case 0x75: return 0x25C6;
    case 0x77: return 0x25D7;
    case 0xA8: return 0x2663;
    case 0xA9: return 0x2666;
    case 0xAA: return 0x2665;
    case 0xAB: return 0x2660;
    case 0xD5: return 0x2192;
    case 0xD6: return 0x2194;
    case 0xD7: return 0x2195;
    default: break;
  }
  if (code >= 0x21 && code <= 0x7E) return 0x2700 + (code - 0x20);
  if (code >= 0x80 && code <= 0x8D) return 0x2768 + (code - 0x80);
  if (code >= 0xA1 && code <= 0xA7) return 0x2761 + (code - 0xA1);
  if (code >= 0xAC && code <= 0xB5) return 0x2460 + (code - 0xAC);
  if (code >= 0xB6 && code <= 0xD4) return 0x2776 + (code - 0xB6);
  if (code >= 0xD8 && code <= 0xEF) return 0x2798 + (code - 0xD8);
  if (code >= 0xF1 && code <= 0xFE) return 0x27B1 + (code - 0xF1);
  return 0;
}

char32_t code_char(SymbolFont kind, uint8_t code) {
  switch (kind) {
    case SymbolFont::symbol: return base_encoding_table(BaseEncoding::symbol)[code];
    case SymbolFont::wingdings: return find_code(wingdings_codes, code);
    case SymbolFont::dingbats: return dingbat_char(code);
    case SymbolFont::other: return find_code(common_bullet_codes, code);
    case SymbolFont::none: break;
  }
  return 0;
}

// Bullet shapes as the two bullets every list reader knows.
char32_t as_bullet(char32_t cp) {
  switch (cp) {
    case 0x25CF: case 0x25A0: case 0x25AA: case 0x25C6: case 0x2666: case 0x2B25:
    case 0x2B27: case 0x29EB: case 0x25FC: case 0x25FE: case 0x25AB:
      return 0x2022;
    case 0x25CB: case 0x25A1: case 0x25FB: case 0x25FD: case 0x274D:
      return 0x25E6;
    default: return cp;
  }
}

bool contains_any(std::string_view name, std::initializer_list<std::string_view> parts) {
  return std::any_of(parts.begin(), parts.end(),
                     [&](std::string_view part) { return name.find(part) != std::string_view::npos; });
}

}  // namespace

SymbolFont symbol_font_kind(std::string_view name) {
  if (const size_t plus = name.find('+'); plus == 6) name.remove_prefix(plus + 1);
  // Wingdings 2 and 3 are other fonts with other layouts.
  if (contains_any(name, {"opensymbol", "starsymbol", "webdings", "wingdings2", "wingdings3", "wingdings 2",
                          "wingdings 3"}))
    return SymbolFont::other;
  if (contains_any(name, {"wingdings"})) return SymbolFont::wingdings;
  if (contains_any(name, {"dingbats", "zapf dingbats", "monotypesorts"})) return SymbolFont::dingbats;
  if (name.starts_with("symbol")) return SymbolFont::symbol;
  return SymbolFont::none;
}

std::string_view symbol_code_text(SymbolFont kind, uint8_t code) {
  // One UTF-8 text per code and kind, built once.
  static const auto texts = [] {
    std::array<std::array<std::string, 256>, 5> out;
    for (SymbolFont kind : {SymbolFont::symbol, SymbolFont::wingdings, SymbolFont::dingbats, SymbolFont::other})
      for (int code = 0; code < 256; ++code)
        if (char32_t cp = code_char(kind, uint8_t(code))) append_utf8(out[size_t(kind)][code], as_bullet(cp));
    return out;
  }();
  return texts[size_t(kind)][code];
}

void read_symbol_glyph(SymbolFont kind, std::string& glyph) {
  if (kind == SymbolFont::none || glyph.empty()) return;
  size_t i = 0;
  const char32_t cp = next_code_point(glyph, i);
  if (i != glyph.size()) return;  // several characters: not a symbol code
  if (cp >= 0xF020 && cp <= 0xF0FF) {
    if (std::string_view text = symbol_code_text(kind, uint8_t(cp - 0xF000)); !text.empty()) glyph = text;
    return;
  }
  if (const char32_t bullet = as_bullet(cp); bullet != cp) {
    glyph.clear();
    append_utf8(glyph, bullet);
  }
}

}  // namespace quirelle
