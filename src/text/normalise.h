#pragma once

// The filter every decoded character passes through before it joins a span.

#include <string>
#include <string_view>

namespace quirelle {

// Appends `cp` to `out` after normalising it: Latin ligatures U+FB00 to
// U+FB06 become their ASCII letters, no-break and thin spaces become a plain
// space, zero-width marks (BOM, ZWNJ, ZWJ) and C0 controls other than TAB,
// LF and CR are dropped, C1 controls become the WinAnsi character of their
// code (or are dropped where it has none). Everything else is appended
// unchanged.
void append_normalised(std::string& out, char32_t cp);

}  // namespace quirelle

namespace quirelle {

// Arabic presentation forms (U+FB50 to U+FDFF, U+FE70 to U+FEFF) become the
// letters they are shapes of, as Latin ligatures are split: search and
// language models read ordinary Arabic. Ligatures become their letters in
// logical order, so the text must already be in logical order.
std::string arabic_base_letters(std::string_view utf8);

}  // namespace quirelle
