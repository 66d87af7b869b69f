#include "text/reader_fonts.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "document/access.h"
#include "document/stream_filters.h"
#include "document/utf8.h"
#include "text/base_encodings.h"
#include "text/glyph_names.h"
#include "text/normalise.h"

namespace quirelle {
namespace {

// Advance of a glyph whose font gives no width (standard fonts without
// Widths), in ems: an average Latin glyph.
constexpr float estimated_glyph_width_em = 0.5f;
// Characters before the Hangul Jamo block are taken as half-width when a
// CJK encoding gives no CID to look a width up by.
constexpr char32_t first_full_width_character = 0x1100;
constexpr float half_width_em = 0.5f;

constexpr size_t max_cid_widths = 65536;      // W entries per font (a two-byte code space)

std::string normalised(std::string_view utf8) {
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) append_normalised(out, next_code_point(utf8, i));
  return out;
}

std::string normalised(char32_t cp) {
  std::string out;
  append_normalised(out, cp);
  return out;
}

std::string_view without_subset_prefix(std::string_view name) {
  if (name.size() > 7 && name[6] == '+' &&
      std::all_of(name.begin(), name.begin() + 6, [](char c) { return c >= 'A' && c <= 'Z'; }))
    return name.substr(7);
  return name;
}

// Symbol, Symbol,Bold, SymbolMT (the TrueType clone): all use the Symbol
// font's own encoding when the font dictionary names none.
bool is_symbol_font(std::string_view base_font) {
  std::string_view name = without_subset_prefix(base_font);
  name = name.substr(0, name.find_first_of(",-"));
  return name == "Symbol" || name == "SymbolMT";
}

CodeTextMap load_to_unicode(const Document& doc, const Dictionary& font) {
  const Stream* stream = as_stream(resolved_entry(doc, font, "ToUnicode"));
  if (!stream) return {};
  auto bytes = decoded_stream(doc, *stream);
  if (!bytes.ok()) return {};
  return parse_tounicode(*bytes.value);
}

// The text of a Differences glyph name: the general glyph-name table, then
// the names of the base encodings, each also for the name without a variant
// suffix ("a.sc", "one.oldstyle").
std::string differences_text(std::string_view name) {
  for (std::string_view candidate : {name, name.substr(0, name.find('.'))}) {
    if (candidate.empty()) continue;
    if (auto text = glyph_text(candidate)) return normalised(*text);
    if (auto cp = base_glyph_code_point(candidate)) return normalised(*cp);
  }
  return {};
}

void load_simple_font(const Document& doc, const Dictionary& dict, ReaderFont& font) {
  const Object* encoding = resolved_entry(doc, dict, "Encoding");
  std::optional<BaseEncoding> base;
  const Array* differences = nullptr;
  if (auto name = as_name(encoding)) {
    base = base_encoding_named(*name);
  } else if (const Dictionary* encoding_dict = as_dict(encoding)) {
    if (auto name = as_name(resolved_entry(doc, *encoding_dict, "BaseEncoding")))
      base = base_encoding_named(*name);
    differences = array_entry(doc, *encoding_dict, "Differences");
  }
  if (!base) {
    auto base_font = as_name(resolved_entry(doc, dict, "BaseFont"));
    base = base_font && is_symbol_font(*base_font) ? BaseEncoding::symbol : BaseEncoding::standard;
  }
  const EncodingTable& table = base_encoding_table(*base);
  for (size_t code = 0; code < 256; ++code)
    if (table[code] != 0) font.code_text[code] = normalised(table[code]);

  if (differences) {
    int64_t code = -1;
    for (const Object& item : differences->items) {
      const Object* entry = resolve_object(doc, &item);
      if (auto number = as_integer(entry)) {
        code = *number;
      } else if (auto name = as_name(entry)) {
        // An unknown name keeps the base text: a guess beats a hole here.
        if (code >= 0 && code < 256) {
          std::string text = differences_text(*name);
          if (!text.empty()) font.code_text[size_t(code)] = std::move(text);
        }
        if (code >= 0) ++code;
      }
    }
  }

  for (const auto& [code, text] : load_to_unicode(doc, dict)) {
    if (code >= 256) continue;
    std::string mapped = normalised(text);
    if (!mapped.empty()) font.code_text[code] = std::move(mapped);  // empty entries are damage
  }

  // Widths are in glyph units: thousandths of an em, or the FontMatrix scale
  // for Type 3 fonts.
  float em_per_unit = 1.0f / glyph_units_per_em;
  if (as_name(resolved_entry(doc, dict, "Subtype")) == "Type3") {
    if (const Array* matrix = array_entry(doc, dict, "FontMatrix")) {
      const float scale = std::fabs(matrix_of(matrix)[0]);
      if (scale > 0 && std::isfinite(scale)) em_per_unit = scale;
    }
  }
  const Array* widths = array_entry(doc, dict, "Widths");
  float missing = estimated_glyph_width_em;
  if (const Dictionary* descriptor = dict_entry(doc, dict, "FontDescriptor")) {
    const float width = number_of(resolved_entry(doc, *descriptor, "MissingWidth"));
    if (width > 0) missing = width * em_per_unit;
  }
  font.widths.fill(missing);
  if (widths) {
    const int64_t first = as_integer(resolved_entry(doc, dict, "FirstChar")).value_or(0);
    for (size_t i = 0; i < widths->items.size(); ++i) {
      const int64_t code = first + int64_t(i);
      if (code < 0 || code > 255) continue;
      font.widths[size_t(code)] = number_of(resolve_object(doc, &widths->items[i])) * em_per_unit;
    }
  }
}

void load_cid_widths(const Document& doc, const Dictionary& cid_font, ReaderFont& font) {
  if (const Object* dw = resolved_entry(doc, cid_font, "DW"); is_number(dw))
    font.default_width = number_of(dw) / glyph_units_per_em;
  const Array* w = array_entry(doc, cid_font, "W");
  if (!w) return;
  const auto& items = w->items;
  size_t i = 0;
  // Forms: c [w1 w2 ...] and c_first c_last w.
  while (i + 1 < items.size() && font.cid_widths.size() < max_cid_widths) {
    const auto first = as_integer(resolve_object(doc, &items[i]));
    const Object* next = resolve_object(doc, &items[i + 1]);
    if (!first || *first < 0) {
      ++i;
      continue;
    }
    if (const Array* list = as_array(next)) {
      for (size_t k = 0; k < list->items.size() && font.cid_widths.size() < max_cid_widths; ++k)
        font.cid_widths[uint32_t(*first + int64_t(k))] =
            number_of(resolve_object(doc, &list->items[k])) / glyph_units_per_em;
      i += 2;
    } else if (i + 2 < items.size()) {
      const int64_t last = std::min<int64_t>(as_integer(next).value_or(-1), UINT32_MAX);
      const float width = number_of(resolve_object(doc, &items[i + 2])) / glyph_units_per_em;
      for (int64_t c = *first; c <= last && font.cid_widths.size() < max_cid_widths; ++c)
        font.cid_widths[uint32_t(c)] = width;
      i += 3;
    } else {
      break;
    }
  }
}

// The name of a composite font's CMap: the Encoding name, or for an
// embedded CMap its CMapName (or the CMap it builds on).
std::string_view cmap_name(const Document& doc, const Dictionary& font) {
  const Object* encoding = resolved_entry(doc, font, "Encoding");
  if (auto name = as_name(encoding)) return *name;
  if (const Stream* stream = as_stream(encoding)) {
    if (auto name = as_name(resolved_entry(doc, stream->dict, "CMapName"))) return *name;
    if (auto name = as_name(resolved_entry(doc, stream->dict, "UseCMap"))) return *name;
  }
  return {};
}

struct CjkEncoding {
  const char* converter = nullptr;  // an ICU converter name
  bool jis_row_cell = false;
};

// The character encoding behind a predefined CJK CMap (ISO 32000, table of
// predefined CMaps), which ICU can decode without the CMap files. Identity
// and unknown CMaps give none.
CjkEncoding cjk_encoding(std::string_view cmap) {
  std::string_view base = cmap;
  if (base.ends_with("-H") || base.ends_with("-V")) base.remove_suffix(2);
  auto has = [&](std::string_view part) { return base.find(part) != std::string_view::npos; };
  if (base.starts_with("Uni")) {
    if (has("UTF8")) return {"UTF-8"};
    if (has("UTF32")) return {"UTF-32BE"};
    if (has("UCS2") || has("UTF16")) return {"UTF-16BE"};
    return {};
  }
  if (has("RKSJ")) return {"windows-31j"};
  if (base == "EUC" || base == "78-EUC") return {"EUC-JP"};
  if (cmap == "H" || cmap == "V" || base == "78" || base == "Add" || base == "Ext" || base == "NWP")
    return {"EUC-JP", true};
  if (base.starts_with("GBK2K")) return {"GB18030"};
  if (base.starts_with("GB")) return {"GBK"};
  if (base.starts_with("HK")) return {"Big5-HKSCS"};
  if (has("B5")) return {"Big5"};
  if (base.starts_with("CNS-EUC")) return {"EUC-TW"};
  if (base.starts_with("KSC") && !has("Johab")) return {"windows-949"};
  return {};
}

bool append_mapped(std::string& text, const CodeTextMap& to_unicode, uint32_t code) {
  auto mapped = to_unicode.find(code);
  if (mapped == to_unicode.end() || mapped->second.empty()) return false;
  text += normalised(mapped->second);
  return true;
}

// Codes of a predefined CJK CMap: ICU splits them (one to four bytes) and
// decodes them; ToUnicode still wins for the codes it maps.
void decode_with_converter(const ReaderFont& font, std::string_view bytes, ShownCodes& out) {
  UConverter* converter = font.converter.get();
  std::string shifted;
  if (font.jis_row_cell) {
    shifted.assign(bytes);
    for (char& byte : shifted) byte = char(uint8_t(byte) | 0x80);
    bytes = shifted;
  }
  ucnv_resetToUnicode(converter);
  const char* source = bytes.data();
  const char* const limit = bytes.data() + bytes.size();
  while (source < limit) {
    const char* const code_start = source;
    UErrorCode status = U_ZERO_ERROR;
    const UChar32 cp = ucnv_getNextUChar(converter, &source, limit, &status);
    if (source <= code_start) source = code_start + 1;  // always advance
    uint32_t code = 0;
    for (const char* p = code_start; p < source && p < code_start + 4; ++p) code = (code << 8) | uint8_t(*p);
    if (font.jis_row_cell) code &= 0x7F7F7F7F;
    const bool decoded = U_SUCCESS(status) && cp >= 0 && cp != 0xFFFD && cp != 0x1A;
    if (!append_mapped(out.text, font.to_unicode, code) && decoded) append_normalised(out.text, char32_t(cp));
    if (U_FAILURE(status)) ucnv_resetToUnicode(converter);
    const bool half = decoded ? char32_t(cp) < first_full_width_character : source - code_start == 1;
    out.advances.push_back({half ? half_width_em : font.default_width, source - code_start == 1 && *code_start == ' '});
  }
}

}  // namespace

void ConverterCloser::operator()(UConverter* converter) const { ucnv_close(converter); }

ReaderFont load_reader_font(const Document& doc, const Dictionary& dict) {
  ReaderFont font;
  if (as_name(resolved_entry(doc, dict, "Subtype")) != "Type0") {
    load_simple_font(doc, dict, font);
    return font;
  }
  font.composite = true;
  font.to_unicode = load_to_unicode(doc, dict);
  const std::string_view cmap = cmap_name(doc, dict);
  font.vertical = cmap == "V" || cmap.ends_with("-V");
  if (const CjkEncoding encoding = cjk_encoding(cmap); encoding.converter) {
    UErrorCode status = U_ZERO_ERROR;
    font.converter.reset(ucnv_open(encoding.converter, &status));
    if (U_FAILURE(status)) font.converter.reset();
    font.jis_row_cell = encoding.jis_row_cell;
  }
  if (const Array* descendants = array_entry(doc, dict, "DescendantFonts"); descendants && !descendants->items.empty())
    if (const Dictionary* cid_font = as_dict(resolve_object(doc, &descendants->items[0])))
      load_cid_widths(doc, *cid_font, font);
  return font;
}

ReaderFont standard_reader_font() {
  ReaderFont font;
  const EncodingTable& table = base_encoding_table(BaseEncoding::standard);
  for (size_t code = 0; code < 256; ++code)
    if (table[code] != 0) font.code_text[code] = normalised(table[code]);
  font.widths.fill(estimated_glyph_width_em);
  return font;
}

void decode_shown(const ReaderFont& font, std::string_view bytes, ShownCodes& out) {
  out.text.clear();
  out.advances.clear();
  if (font.converter) {
    decode_with_converter(font, bytes, out);
  } else if (font.composite) {
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
      const uint32_t code = (uint32_t(uint8_t(bytes[i])) << 8) | uint8_t(bytes[i + 1]);
      if (!append_mapped(out.text, font.to_unicode, code) && is_scalar_value(code))
        append_normalised(out.text, code);  // Identity: the code is the character
      auto width = font.cid_widths.find(code);
      out.advances.push_back({width != font.cid_widths.end() ? width->second : font.default_width, false});
    }
  } else {
    for (char byte : bytes) {
      const uint8_t code = uint8_t(byte);
      out.text += font.code_text[code];
      out.advances.push_back({font.widths[code], code == ' '});
    }
  }
}

}  // namespace quirelle
