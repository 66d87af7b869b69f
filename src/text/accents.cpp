#include "text/accents.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "document/utf8.h"

namespace quirelle {

char32_t combining_accent(std::string_view glyph) {
  if (glyph.empty()) return 0;
  size_t i = 0;
  const char32_t cp = next_code_point(glyph, i);
  if (i != glyph.size()) return 0;
  switch (cp) {
    case 0x0060: return 0x0300;  // grave
    case 0x00B4: return 0x0301;  // acute
    case 0x005E:
    case 0x02C6: return 0x0302;  // circumflex
    case 0x02DC: return 0x0303;  // tilde
    case 0x00AF:
    case 0x02C9: return 0x0304;  // macron
    case 0x02D8: return 0x0306;  // breve
    case 0x02D9: return 0x0307;  // dot above
    case 0x00A8: return 0x0308;  // dieresis
    case 0x02DA: return 0x030A;  // ring
    case 0x02DD: return 0x030B;  // double acute
    case 0x02C7: return 0x030C;  // caron
    case 0x00B8: return 0x0327;  // cedilla
    case 0x02DB: return 0x0328;  // ogonek
    case 0x0338: return 0x0338;  // TeX's negation slash, drawn over a relation
    default: return 0;
  }
}

std::optional<std::string> accented_letter(std::string_view glyph, char32_t mark) {
  if (glyph.empty()) return std::nullopt;
  size_t i = 0;
  char32_t letter = next_code_point(glyph, i);
  // The negation slash crosses out relations (= < ∈), not letters.
  const bool fits = mark == 0x0338 ? !u_isUWhiteSpace(UChar32(letter)) : bool(u_isalpha(UChar32(letter)));
  if (i != glyph.size() || !fits) return std::nullopt;
  if (letter == 0x0131) letter = U'i';  // dotless i
  if (letter == 0x0237) letter = U'j';  // dotless j
  icu::UnicodeString text;
  text.append(UChar32(letter)).append(UChar32(mark));
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_SUCCESS(status)) {
    icu::UnicodeString composed = nfc->normalize(text, status);
    if (U_SUCCESS(status)) text = composed;
  }
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace quirelle
