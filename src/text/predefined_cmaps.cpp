/*
 * Maps the names of predefined CMaps to how their codes are read, and turns one legacy multi-byte
 * code into UTF-8 through ICU. predefined_cmap strips the -H or -V suffix, looks the rest up in a
 * fixed table and records the direction from the suffix. A caller splits shown bytes into codes
 * with legacy_code_length, assembles each code big-endian, and passes it to legacy_code_text.
 * legacy_code_text converts it with an ICU converter that each thread opens on first use and keeps
 * for reuse.
 */
#include "text/predefined_cmaps.h"

#include <unicode/ucnv.h>

#include <array>
#include <memory>
#include <unordered_map>

#include "document/utf8.h"

namespace quirelle {
namespace {

using enum CMapCoding;
using enum CharacterCollection;

// The table entry leaves `vertical` false; predefined_cmap sets it from the suffix of the name it
// was asked for.
struct NamedCMap {
  std::string_view name;  // without its -H or -V
  PredefinedCMap cmap;
};

// Searched in order and the first equal name wins; any name not listed gives nothing. In the
// row/cell entries, the 0x8080 offset turns a code such as 0x3021 into the bytes 0xB0 0xA1 before
// ICU sees them.
constexpr std::array known_cmaps = {
    NamedCMap{"Identity", {identity, none}},
    NamedCMap{"UniJIS-UCS2", {utf16, japan1}},
    NamedCMap{"UniJIS-UCS2-HW", {utf16, japan1}},
    NamedCMap{"UniJIS-UTF16", {utf16, japan1}},
    NamedCMap{"UniJIS2004-UTF16", {utf16, japan1}},
    NamedCMap{"UniJISPro-UCS2", {utf16, japan1}},
    NamedCMap{"UniJISPro-UCS2-HW", {utf16, japan1}},
    NamedCMap{"UniGB-UCS2", {utf16, gb1}},
    NamedCMap{"UniGB-UTF16", {utf16, gb1}},
    NamedCMap{"UniCNS-UCS2", {utf16, cns1}},
    NamedCMap{"UniCNS-UTF16", {utf16, cns1}},
    NamedCMap{"UniKS-UCS2", {utf16, korea1}},
    NamedCMap{"UniKS-UTF16", {utf16, korea1}},
    NamedCMap{"UniJIS-UTF8", {legacy, japan1, false, "UTF-8", LeadBytes::utf8}},
    NamedCMap{"UniJIS2004-UTF8", {legacy, japan1, false, "UTF-8", LeadBytes::utf8}},
    NamedCMap{"UniGB-UTF8", {legacy, gb1, false, "UTF-8", LeadBytes::utf8}},
    NamedCMap{"UniCNS-UTF8", {legacy, cns1, false, "UTF-8", LeadBytes::utf8}},
    NamedCMap{"UniKS-UTF8", {legacy, korea1, false, "UTF-8", LeadBytes::utf8}},
    // Japanese: Shift-JIS, EUC-JP and the JIS X 0208 row/cell codes.
    NamedCMap{"90ms-RKSJ", {legacy, japan1, false, "windows-31j", LeadBytes::shift_jis}},
    NamedCMap{"90msp-RKSJ", {legacy, japan1, false, "windows-31j", LeadBytes::shift_jis}},
    NamedCMap{"90pv-RKSJ", {legacy, japan1, false, "windows-31j", LeadBytes::shift_jis}},
    NamedCMap{"83pv-RKSJ", {legacy, japan1, false, "windows-31j", LeadBytes::shift_jis}},
    NamedCMap{"Add-RKSJ", {legacy, japan1, false, "windows-31j", LeadBytes::shift_jis}},
    NamedCMap{"Ext-RKSJ", {legacy, japan1, false, "windows-31j", LeadBytes::shift_jis}},
    NamedCMap{"RKSJ", {legacy, japan1, false, "windows-31j", LeadBytes::shift_jis}},
    NamedCMap{"EUC", {legacy, japan1, false, "EUC-JP", LeadBytes::from_a1}},
    NamedCMap{"", {legacy, japan1, false, "EUC-JP", LeadBytes::all, 0x8080}},  // plain H and V
    NamedCMap{"Add", {legacy, japan1, false, "EUC-JP", LeadBytes::all, 0x8080}},
    NamedCMap{"Ext", {legacy, japan1, false, "EUC-JP", LeadBytes::all, 0x8080}},
    // Simplified Chinese: GB 2312 and GBK (EUC-CN is a subset of GBK).
    NamedCMap{"GB-EUC", {legacy, gb1, false, "GBK", LeadBytes::from_81}},
    NamedCMap{"GBpc-EUC", {legacy, gb1, false, "GBK", LeadBytes::from_81}},
    NamedCMap{"GBK-EUC", {legacy, gb1, false, "GBK", LeadBytes::from_81}},
    NamedCMap{"GBKp-EUC", {legacy, gb1, false, "GBK", LeadBytes::from_81}},
    NamedCMap{"GBK2K", {legacy, gb1, false, "GB18030", LeadBytes::from_81}},
    NamedCMap{"GBT-EUC", {legacy, gb1, false, "GBK", LeadBytes::from_81}},
    NamedCMap{"GB", {legacy, gb1, false, "GBK", LeadBytes::all, 0x8080}},
    // Traditional Chinese: Big Five and its extensions.
    NamedCMap{"B5pc", {legacy, cns1, false, "windows-950", LeadBytes::from_81}},
    NamedCMap{"B5", {legacy, cns1, false, "windows-950", LeadBytes::from_81}},
    NamedCMap{"ETen-B5", {legacy, cns1, false, "windows-950", LeadBytes::from_81}},
    NamedCMap{"ETenms-B5", {legacy, cns1, false, "windows-950", LeadBytes::from_81}},
    NamedCMap{"HKscs-B5", {legacy, cns1, false, "Big5-HKSCS", LeadBytes::from_81}},
    // Korean: EUC-KR and Unified Hangul Code.
    NamedCMap{"KSC-EUC", {legacy, korea1, false, "EUC-KR", LeadBytes::from_a1}},
    NamedCMap{"KSCpc-EUC", {legacy, korea1, false, "windows-949", LeadBytes::from_81}},
    NamedCMap{"KSCms-UHC", {legacy, korea1, false, "windows-949", LeadBytes::from_81}},
    NamedCMap{"KSCms-UHC-HW", {legacy, korea1, false, "windows-949", LeadBytes::from_81}},
    NamedCMap{"KSC", {legacy, korea1, false, "EUC-KR", LeadBytes::all, 0x8080}},
};

// Lets each thread's map close its converters when that thread's map is destroyed.
struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterHandle = std::unique_ptr<UConverter, ConverterCloser>;

// A converter is not safe to share between threads; pages are read in
// parallel, so each thread keeps its own, opened once.
UConverter* converter_for(const char* name) {
  // Keyed by pointer value, not by text, which is enough because every name comes from a literal
  // in known_cmaps.
  thread_local std::unordered_map<const char*, ConverterHandle> open;
  // A new entry starts null, so a name whose converter failed to open stays null and is not tried
  // again.
  auto [it, inserted] = open.try_emplace(name);
  if (inserted) {
    UErrorCode status = U_ZERO_ERROR;
    it->second.reset(ucnv_open(name, &status));
    // On an error any handle ICU returned is dropped, so the caller sees nullptr.
    if (U_FAILURE(status)) it->second.reset();
    if (it->second) {
      // A code the encoding lacks gives no text, not a substitution character.
      ucnv_setToUCallBack(it->second.get(), UCNV_TO_U_CALLBACK_SKIP, nullptr, nullptr, nullptr, &status);
    }
  }
  // May be null; legacy_code_text then gives empty text.
  return it->second.get();
}

}  // namespace

// Example: "UniGB-UTF16-V" becomes "UniGB-UTF16" with vertical true and yields {utf16, gb1,
// vertical}. A bare "Identity" has no suffix and gives nothing.
std::optional<PredefinedCMap> predefined_cmap(std::string_view name) {
  bool vertical;
  if (name == "H" || name == "V") {
    vertical = name == "V";
    // Plain H and V match the table entry whose name is empty.
    name = {};
  } else if (name.ends_with("-H") || name.ends_with("-V")) {
    vertical = name.back() == 'V';
    name.remove_suffix(2);
  } else {
    return std::nullopt;
  }
  for (const NamedCMap& known : known_cmaps) {
    if (known.name != name) continue;
    PredefinedCMap cmap = known.cmap;
    cmap.vertical = vertical;
    return cmap;
  }
  return std::nullopt;
}

// Example: with shift_jis, 0x82 gives 2 and 0xA0 gives 1. With utf8 the ranges are tested from the
// longest code down, so 0xE3 gives 3, and any byte below 0xC2 (ASCII or a stray continuation byte)
// gives 1.
size_t legacy_code_length(LeadBytes lead, uint8_t first) {
  switch (lead) {
    case LeadBytes::all: return 2;
    case LeadBytes::from_81: return first >= 0x81 && first <= 0xFE ? 2 : 1;
    case LeadBytes::from_a1: return first == 0x8E || (first >= 0xA1 && first <= 0xFE) ? 2 : 1;
    case LeadBytes::shift_jis: return (first >= 0x81 && first <= 0x9F) || (first >= 0xE0 && first <= 0xFC) ? 2 : 1;
    case LeadBytes::utf8:
      if (first >= 0xF0 && first <= 0xF4) return 4;
      if (first >= 0xE0) return 3;
      if (first >= 0xC2) return 2;
      return 1;
  }
  // Reached only for a value outside the enumerators listed in the switch.
  return 1;
}

// Expects `length` from legacy_code_length (1 to 4). Example: code 0x3021 of length 2 with offset
// 0x8080 becomes 0xB0A1 and is sent as the bytes {0xB0, 0xA1}.
std::string legacy_code_text(const PredefinedCMap& cmap, uint32_t code, size_t length) {
  std::string out;
  UConverter* converter = cmap.converter ? converter_for(cmap.converter) : nullptr;
  if (!converter) return out;
  // One-byte codes keep their value; only two-byte row/cell codes are shifted.
  if (length == 2) code += cmap.row_cell_offset;
  char bytes[4];
  // Most significant byte first, so the bytes appear in their order in the shown string.
  for (size_t i = 0; i < length; ++i) bytes[i] = char(code >> (8 * (length - 1 - i)));
  UChar units[8];
  UErrorCode status = U_ZERO_ERROR;
  // The converter is shared by every call on this thread, so state left by the previous code is
  // cleared first.
  ucnv_reset(converter);
  const int32_t n = ucnv_toUChars(converter, units, 8, bytes, int32_t(length), &status);
  // A failed conversion yields empty text, not partial text.
  if (U_FAILURE(status)) return out;
  // ICU gives UTF-16; U16_NEXT joins surrogate pairs into one code point before each code point is
  // written as UTF-8.
  for (int32_t i = 0; i < n;) {
    UChar32 cp;
    U16_NEXT(units, i, n, cp);
    append_utf8(out, char32_t(cp));
  }
  return out;
}

}  // namespace quirelle
