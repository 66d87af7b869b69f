#pragma once

// Symbol and dingbat fonts (Symbol, Wingdings, ZapfDingbats, OpenSymbol):
// their codes are not letters, and office suites map them to the private
// use area U+F020 to U+F0FF. Read as written, their list bullets become
// "•" so that lists are recognised.

#include <cstdint>
#include <string>
#include <string_view>

namespace quirelle {

enum class SymbolFont {
  none,       // a text font
  symbol,     // Adobe's Symbol and its clones (SymbolMT)
  wingdings,  // Microsoft's Wingdings
  dingbats,   // ZapfDingbats and its clones (pdfTeX's Dingbats)
  other,      // OpenSymbol, StarSymbol, Webdings: only the private-use bullets are known
};

// The kind of a font by its BaseFont name, lower-cased, with or without a
// subset prefix.
SymbolFont symbol_font_kind(std::string_view lower_case_name);

// The text of a one-byte code in the font's own encoding (Symbol's,
// Wingdings' or ZapfDingbats'), or an empty view when the code has none.
std::string_view symbol_code_text(SymbolFont kind, uint8_t code);

// Rewrites the decoded text of one glyph of a symbol font: a private-use
// character U+F020 to U+F0FF is read as that code of the font's encoding,
// and the filled and hollow bullet shapes (circles, squares, diamonds)
// become "•" and "◦". Other text is left as it is.
void read_symbol_glyph(SymbolFont kind, std::string& glyph);

}  // namespace quirelle
