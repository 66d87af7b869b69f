#pragma once

// The fonts of the simple page-text extractor (reader_page_text.h): the
// text and the advance of each code a font shows, through ToUnicode, the
// Differences and the standard base encodings, or the character encoding
// behind a predefined CJK CMap.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document/document.h"
#include "text/tounicode.h"

struct UConverter;

namespace quirelle {

// Widths in font dictionaries are thousandths of an em, and so are TJ
// adjustments.
inline constexpr float glyph_units_per_em = 1000.0f;
inline constexpr float default_cid_width_em = 1.0f;  // DW when a CIDFont has none

struct ConverterCloser {
  void operator()(UConverter* converter) const;
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

struct ReaderFont {
  bool composite = false;
  // One-byte fonts: the normalised text and the advance (ems) of each code.
  std::array<std::string, 256> code_text;
  std::array<float, 256> widths{};
  // Composite fonts: the ToUnicode map, then either the converter of a
  // predefined CJK CMap or two-byte Identity codes with widths from W.
  CodeTextMap to_unicode;
  Converter converter;
  bool jis_row_cell = false;  // the plain JIS CMaps: 7-bit bytes of EUC-JP
  bool vertical = false;
  std::unordered_map<uint32_t, float> cid_widths;
  float default_width = default_cid_width_em;
};

// The font a font dictionary describes.
ReaderFont load_reader_font(const Document& doc, const Dictionary& dict);

// Text shown with no usable font reads as StandardEncoding.
ReaderFont standard_reader_font();

// The advance of one shown code: its width (ems) and whether the word
// spacing applies to it (a single-byte space).
struct CodeAdvance {
  float width_em;
  bool word_space;
};

// What a string shows in a font: its normalised text and, in order, the
// advance of each of its codes.
struct ShownCodes {
  std::string text;
  std::vector<CodeAdvance> advances;
};

// Decodes the bytes of a shown string into `out` (cleared first).
void decode_shown(const ReaderFont& font, std::string_view bytes, ShownCodes& out);

}  // namespace quirelle
