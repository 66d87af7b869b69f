#include "text/normalise.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "document/utf8.h"
#include "text/base_encodings.h"

namespace quirelle {

void append_normalised(std::string& out, char32_t cp) {
  switch (cp) {
    // Ligatures become letters so words can be searched and compared.
    case 0xFB00: out += "ff"; return;
    case 0xFB01: out += "fi"; return;
    case 0xFB02: out += "fl"; return;
    case 0xFB03: out += "ffi"; return;
    case 0xFB04: out += "ffl"; return;
    case 0xFB05:  // long s + t
    case 0xFB06: out += "st"; return;

    // Invisible joiners and byte-order marks only split words apart.
    case 0xFEFF:
    case 0x200C:
    case 0x200D: return;

    // No-break, thin, zero-width and narrow no-break spaces all separate
    // words; one plain space keeps later word splitting simple.
    case 0x00A0:
    case 0x2009:
    case 0x200B:
    case 0x202F: out += ' '; return;

    case '\t':
    case '\n':
    case '\r': out += static_cast<char>(cp); return;

    default: break;
  }
  // Other C0 controls (often the result of unmapped low codes) would only
  // corrupt the text and the HTML.
  if (cp < 0x20) return;
  // C1 controls are never printed text: they come from a one-byte code read
  // as its code point, or from a ToUnicode map written by a producer that
  // took Windows-1252 for Latin-1. Both meant WinAnsi's quotes, dashes and
  // bullet (its unused codes are bullets too, as the PDF standard has it).
  if (cp >= 0x80 && cp <= 0x9F) {
    cp = base_encoding_table(BaseEncoding::win_ansi)[cp];
    if (cp == 0) return;
  }
  append_utf8(out, cp);
}

namespace {

bool is_presentation_form(char32_t cp) {
  return (cp >= 0xFB50 && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFE);
}

// The compatibility form of one presentation form. Isolated vowel marks
// (U+FE70 to U+FE7F) decompose to a space and the mark: the mark alone is
// kept, so words do not fall apart.
void append_base_letters(std::string& out, char32_t cp) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
  if (U_FAILURE(status)) return append_utf8(out, cp);
  icu::UnicodeString letters = nfkc->normalize(icu::UnicodeString(UChar32(cp)), status);
  if (U_FAILURE(status)) return append_utf8(out, cp);
  if (letters.length() > 1 && letters.charAt(0) == u' ') letters.remove(0, 1);
  letters.toUTF8String(out);
}

}  // namespace

std::string arabic_base_letters(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const char32_t cp = next_code_point(utf8, i);
    if (is_presentation_form(cp)) append_base_letters(out, cp);
    else append_utf8(out, cp);
  }
  return out;
}

}  // namespace quirelle
