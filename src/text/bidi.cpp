#include "text/bidi.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>

#include <memory>

#include "document/utf8.h"

namespace quirelle {
namespace {

bool is_rtl(char32_t c) {
  const UCharDirection d = u_charDirection(UChar32(c));
  return d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC;
}

struct BidiCloser {
  void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};

}  // namespace

bool has_rtl(std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) {
    // Right-to-left scripts start at U+0590: lead bytes below 0xD6 cannot be.
    if (static_cast<unsigned char>(utf8[i]) < 0xD6) {
      ++i;
      continue;
    }
    // U+0590 is encoded D6 90, so lower lead bytes and all continuation bytes 0x80–0xBF are
    // skipped one byte at a time.
    if (is_rtl(next_code_point(utf8, i))) return true;
  }
  return false;
}

bool mixes_directions(std::string_view utf8) {
  bool left = false, right = false;
  for (size_t i = 0; i < utf8.size();) {
    const UCharDirection d = u_charDirection(UChar32(next_code_point(utf8, i)));
    left = left || d == U_LEFT_TO_RIGHT;
    right = right || d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC;
  }
  return left && right;
}

bool rtl_paragraph(std::string_view utf8) {
  // Strong left letters count down and right ones count up; digits and neutrals do not count. A
  // tie, empty text included, reads left to right.
  long balance = 0;
  for (size_t i = 0; i < utf8.size();) {
    const UCharDirection d = u_charDirection(UChar32(next_code_point(utf8, i)));
    if (d == U_LEFT_TO_RIGHT) --balance;
    if (d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC) ++balance;
  }
  return balance > 0;
}

// An Arabic number returns at once, but a European digit counts only if no strong letter follows:
// "12אב" gives U+05D0 and "123" gives '0'. Otherwise the result is the first code point, or '?'
// for empty text or a code point that cannot stand as one UTF-16 unit.
char16_t direction_of(std::string_view atom) {
  bool digit = false;
  for (size_t i = 0; i < atom.size();) {
    const UCharDirection d = u_charDirection(UChar32(next_code_point(atom, i)));
    if (d == U_LEFT_TO_RIGHT) return u'a';
    if (d == U_RIGHT_TO_LEFT) return u'\u05D0';
    if (d == U_RIGHT_TO_LEFT_ARABIC) return u'\u0627';
    if (d == U_EUROPEAN_NUMBER) digit = true;
    if (d == U_ARABIC_NUMBER) return u'\u0660';
  }
  if (digit) return u'0';
  if (atom.empty()) return u'?';
  size_t i = 0;
  const char32_t first = next_code_point(atom, i);
  return first <= 0xFFFF && !(first >= 0xD800 && first <= 0xDFFF) ? char16_t(first) : u'?';
}

std::vector<uint32_t> reading_order_of(std::u16string_view visual, bool rtl) {
  std::vector<uint32_t> order;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UBiDi, BidiCloser> bidi(ubidi_open());
  if (bidi) {
    // The inverse of the algorithm as text is displayed: the given string is
    // what the page shows, the result what was written.
    ubidi_setReorderingMode(bidi.get(), UBIDI_REORDER_INVERSE_LIKE_DIRECT);
    ubidi_setPara(bidi.get(), reinterpret_cast<const UChar*>(visual.data()), int32_t(visual.size()),
                  rtl ? UBIDI_RTL : UBIDI_LTR, nullptr, &status);
  }
  // The map is read only when ICU kept the length, so each position still names one atom. Its
  // entries, taken in order, are indices into visual; spaces and negative entries are dropped, and
  // the right-to-left fallback over three atoms yields 2, 1, 0.
  std::vector<int32_t> map(visual.size());
  if (bidi && U_SUCCESS(status) && ubidi_getResultLength(bidi.get()) == int32_t(visual.size()))
    ubidi_getVisualMap(bidi.get(), map.data(), &status);
  if (!bidi || U_FAILURE(status)) {
    // Without an answer, right-to-left lines are read from their right end.
    for (size_t i = 0; i < visual.size(); ++i) map[i] = int32_t(rtl ? visual.size() - 1 - i : i);
  }
  for (int32_t index : map)
    if (index >= 0 && visual[size_t(index)] != u' ') order.push_back(uint32_t(index));
  return order;
}

}  // namespace quirelle
