#pragma once

// Accents drawn as glyphs of their own over a letter, as TeX's OT1 fonts
// do for every accented letter: the accent and the letter become the one
// accented character (NFC), so that "kr´atk´a" reads "krátká".

#include <optional>
#include <string>
#include <string_view>

namespace quirelle {

// The combining mark of a glyph that is one spacing accent (´ ` ˆ ˜ ¯ ˘ ˙
// ¨ ˚ ˝ ˇ ¸ ˛, and the ASCII circumflex) or TeX's negation slash U+0338, or
// 0 for any other glyph text.
char32_t combining_accent(std::string_view glyph);

// The letter of `glyph` (one letter, nothing else; for the negation slash,
// any one character but a space) with `mark` over it, in
// composed form where Unicode has one; dotless i and j take the dot back
// under an accent. Nothing when the glyph is not one letter.
std::optional<std::string> accented_letter(std::string_view glyph, char32_t mark);

}  // namespace quirelle
