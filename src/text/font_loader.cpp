#include <cmath>
#include "text/font_loader.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <string>

#include "document/access.h"
#include "document/page_access.h"
#include "document/stream_filters.h"
#include "text/base_encodings.h"
#include "text/cid_fonts.h"
#include "text/font_widths.h"
#include "text/glyph_names.h"
#include "text/program_encoding.h"
#include "text/type1_encoding.h"
#include "text/unicode.h"
#include "document/utf8.h"

namespace quirelle {
namespace {

// FontDescriptor Flags, as bit values (ISO 32000 numbers the bits from 1).
constexpr uint32_t fixed_pitch_flag = 1;       // bit 1
constexpr uint32_t italic_flag = 64;           // bit 7
constexpr uint32_t force_bold_flag = 262144;   // bit 19

constexpr float simple_default_width = 500;  // thousandths of the text-space unit
constexpr float cid_default_width = 1000;    // thousandths, when DW is missing

// A stream's data after its filters, or as stored when a filter fails: some
// producers declare a filter the data was never encoded with.
std::string stream_data(const Document& doc, const Stream& stream) {
  auto decoded = decoded_stream(doc, stream);
  return decoded.ok() ? std::move(*decoded.value) : std::string(stream.data.view());
}

const Stream* stream_by_reference(const Document& doc, const Object* entry) {
  if (!entry || !entry->is(ObjectKind::Reference)) return nullptr;
  return as_stream(object_by_id(doc, std::get<ObjectId>(entry->value)));
}

std::optional<CodeTextMap> tounicode_of_stream(const Document& doc, const Stream& stream, FontCache* cache) {
  std::shared_ptr<const CodeTextMap>* kept = cache ? &cache->tounicode[&stream] : nullptr;
  if (kept && *kept) return **kept;
  std::string data = stream_data(doc, stream);
  if (data.empty()) return std::nullopt;  // not kept: the file may hold the map elsewhere
  CodeTextMap map = parse_tounicode(data);
  if (kept) *kept = std::make_shared<const CodeTextMap>(map);
  return map;
}

// ToUnicode streams are indirect objects, so only a reference is honoured.
// Fonts that share one map read it once per call.
std::optional<CodeTextMap> load_tounicode(const Document& doc, const Dictionary& font, FontCache* cache) {
  const Object* entry = font.find("ToUnicode");
  if (!entry || !entry->is(ObjectKind::Reference)) return std::nullopt;
  if (const Stream* stream = stream_by_reference(doc, entry))
    if (auto map = tounicode_of_stream(doc, *stream, cache)) return map;
  // Damaged files often lose the cross-reference entry of the CMap while the
  // object itself is intact in the file.
  if (const Stream* found = as_stream(scanned_object(doc, std::get<ObjectId>(entry->value).number)))
    return tounicode_of_stream(doc, *found, cache);
  return std::nullopt;
}

uint32_t clamped_code(int64_t code) {
  return uint32_t(std::clamp<int64_t>(code, 0, std::numeric_limits<uint32_t>::max()));
}

// The named base encoding of a simple font: the Encoding itself when it is a
// name, else the BaseEncoding of its dictionary. Only the three encodings
// the PDF standard defines for fonts count. Type 3 fonts are left out: their
// Differences alone define the encoding.
std::optional<BaseEncoding> named_base_encoding(const Document& doc, const Dictionary& font,
                                                const Object* encoding) {
  if (as_name(font.find("Subtype")) == "Type3") return std::nullopt;
  std::optional<std::string_view> name = as_name(encoding);
  if (const Dictionary* dict = as_dict(encoding)) name = as_name(resolved_entry(doc, *dict, "BaseEncoding"));
  if (!name) return std::nullopt;
  auto base = base_encoding_named(*name);
  if (base == BaseEncoding::pdf_doc) return std::nullopt;  // a text-string encoding, not a font's
  return base;
}

void add_base_encoding(BaseEncoding base, CodeTextMap& out) {
  const EncodingTable& table = base_encoding_table(base);
  for (uint32_t code = 0; code < table.size(); ++code) {
    if (table[code] == 0) continue;
    std::string text;
    append_utf8(text, table[code]);
    out[code] = std::move(text);
  }
}

// The font's encoding: its named base encoding, with the Differences of a
// dictionary Encoding on top. Without a named base, codes the Differences
// leave out are read as their own code points, but for WinAnsi's in place
// of the C1 controls.
// Symbol fonts keep their own encoding whatever the base: Wingdings written
// as WinAnsiEncoding would read its bullets as letters.
CodeTextMap simple_encoding(const Document& doc, const Dictionary& font, SymbolFont symbol) {
  CodeTextMap out;
  const Object* encoding = resolved_entry(doc, font, "Encoding");
  const auto base = named_base_encoding(doc, font, encoding);
  if (base && symbol == SymbolFont::none) add_base_encoding(*base, out);
  const Dictionary* encoding_dict = as_dict(encoding);
  const Array* differences = encoding_dict ? array_entry(doc, *encoding_dict, "Differences") : nullptr;
  if (!differences) return out;
  // Differences without a named base leave the other codes to the font's
  // own encoding, read as their code points; at 0x80 to 0x9F those are
  // control characters, never text, where the producer meant WinAnsi's
  // quotes, dashes and bullet ("GSA \x95 OCSIT" for "GSA • OCSIT").
  if (!base && symbol == SymbolFont::none && as_name(font.find("Subtype")) != "Type3") {
    const EncodingTable& win_ansi = base_encoding_table(BaseEncoding::win_ansi);
    for (uint32_t code = 0x80; code <= 0x9F; ++code)
      if (win_ansi[code] != 0) append_utf8(out[code], win_ansi[code]);
  }
  // Kept wider than a code so that advancing past the last code cannot wrap
  // around onto code 0.
  int64_t code = 0;
  for (const Object& item : differences->items) {
    if (auto name = as_name(&item)) {
      // An unknown name keeps the base encoding's text: the glyph is most
      // often a variant of the one it replaces.
      if (auto text = glyph_text(*name); text && code <= std::numeric_limits<uint32_t>::max())
        out[uint32_t(code)] = std::move(*text);
      ++code;
    } else if (auto number = whole_number(&item)) {
      code = clamped_code(*number);
    }
  }
  return out;
}

const Dictionary* first_descendant(const Document& doc, const Dictionary& font) {
  const Array* descendants = array_entry(doc, font, "DescendantFonts");
  if (!descendants || descendants->items.empty()) return nullptr;
  return as_dict(resolve_object(doc, &descendants->items.front()));
}

// Type 3 widths are in the font's own glyph space, which its FontMatrix maps
// to text space; most use 1/1000 like every other font, but a matrix of
// 1/2048 read as 1/1000 would spread every word into separate letters.
void scale_type3_widths(const Document& doc, const Dictionary& font, FontRecord& record) {
  if (as_name(font.find("Subtype")) != "Type3") return;
  const Array* matrix = array_entry(doc, font, "FontMatrix");
  if (!matrix || matrix->items.empty()) return;
  float scale = number_of(resolve_object(doc, &matrix->items[0])) * 1000;
  if (!std::isfinite(scale) || scale <= 0 || scale == 1) return;
  for (auto& [code, width] : record.widths) width *= scale;
}

void load_widths(const Document& doc, const Dictionary& font, FontRecord& record) {
  if (record.two_byte) {
    record.default_width = cid_default_width;
    const Dictionary* cid_font = first_descendant(doc, font);
    if (!cid_font) return;
    if (auto dw = whole_number(cid_font->find("DW"))) record.default_width = float(*dw);
    if (const Array* w = array_entry(doc, *cid_font, "W")) read_cid_widths(*w, record.widths);
    return;
  }
  record.default_width = simple_default_width;
  auto first_char = whole_number(font.find("FirstChar"));
  const Array* widths = array_entry(doc, font, "Widths");
  if (first_char && widths) read_simple_widths(*first_char, *widths, record.widths);
  scale_type3_widths(doc, font, record);
}

// The font's own descriptor; a Type0 font usually has none and borrows its
// descendant's.
const Dictionary* font_descriptor(const Document& doc, const Dictionary& font) {
  if (const Object* entry = font.find("FontDescriptor")) {
    if (const Object* target = resolve_object(doc, entry)) return as_dict(target);
  }
  const Dictionary* cid_font = first_descendant(doc, font);
  return cid_font ? dict_entry(doc, *cid_font, "FontDescriptor") : nullptr;
}

uint32_t descriptor_flags(const Dictionary* descriptor) {
  if (!descriptor) return 0;
  auto flags = whole_number(descriptor->find("Flags"));
  return flags ? uint32_t(uint64_t(*flags)) : 0;  // the low 32 bits
}

// BaseFont as lower-case UTF-8, for the style tests by substring.
std::string lower_case_font_name(const Dictionary& font) {
  auto name = as_name(font.find("BaseFont"));
  if (!name) return {};
  return lower_case(utf8_with_replacement(*name));
}

bool contains_any(std::string_view name, std::initializer_list<std::string_view> parts) {
  return std::any_of(parts.begin(), parts.end(),
                     [&](std::string_view part) { return name.find(part) != std::string_view::npos; });
}

void set_style(std::string_view name, uint32_t flags, FontRecord& record) {
  record.bold = contains_any(name, {"bold", "black", "heavy", "semibold", "demibold", "-medi",
                                    "medium", "cmbx"}) ||
                (flags & force_bold_flag) != 0;
  record.italic = contains_any(name, {"italic", "oblique"}) || (flags & italic_flag) != 0;
  record.mono = contains_any(name, {"mono", "courier", "consol"}) || (flags & fixed_pitch_flag) != 0;
  // TeX math fonts share the cm prefixes but not the text layout.
  const bool math = contains_any(
      name, {"cmmi", "cmsy", "cmex", "cmbsy", "cmmib", "msam", "msbm", "eufm", "eufb"});
  record.tex_text = !record.two_byte && !record.tounicode && !math &&
                    contains_any(name, {"cmr", "cmbx", "cmss", "cmsl", "cmti", "cmtt", "cmcsc",
                                        "cmdunh", "cmvtt", "cmtex", "cmff", "cmfib", "sfrm", "sfbx",
                                        "sfss", "sftt", "sfsl", "sfti"});
}

}  // namespace

FontRecord load_font(const Document& doc, const Dictionary& font, FontCache* cache) {
  FontRecord record;
  auto subtype = as_name(font.find("Subtype"));
  record.two_byte = subtype && *subtype == "Type0";
  record.type3 = subtype && *subtype == "Type3";
  record.tounicode = load_tounicode(doc, font, cache);
  const std::string name = lower_case_font_name(font);
  record.symbol = symbol_font_kind(name);
  if (!record.two_byte) record.encoding = simple_encoding(doc, font, record.symbol);
  load_widths(doc, font, record);
  if (record.two_byte) load_cid_decoding(doc, font, record);
  const Dictionary* descriptor = font_descriptor(doc, font);
  if (!record.two_byte && record.encoding.empty() && descriptor) {
    // A Type 1 program's encoding is read from its cleartext; FontFile2
    // (TrueType) carries none.
    if (const Stream* program = stream_by_reference(doc, descriptor->find("FontFile")))
      record.encoding = type1_builtin_encoding(stream_data(doc, *program));
    // A compact (CFF) program's encoding takes FreeType. Only fonts without
    // a ToUnicode map need it: TeX math fonts rewritten by Ghostscript, which
    // drops their Encoding.
    const Stream* compact = stream_by_reference(doc, descriptor->find("FontFile3"));
    if (compact && !record.tounicode && as_name(compact->dict.find("Subtype")) == "Type1C")
      record.encoding = program_builtin_encoding(stream_data(doc, *compact));
  }
  set_style(name, descriptor_flags(descriptor), record);
  return record;
}

std::shared_ptr<const FontRecord> cached_font(const Document& doc, const Dictionary& font, FontCache* cache) {
  if (!cache) return std::make_shared<const FontRecord>(load_font(doc, font));
  if (auto known = cache->fonts.find(&font); known != cache->fonts.end()) return known->second;
  auto record = std::make_shared<const FontRecord>(load_font(doc, font, cache));
  cache->fonts.emplace(&font, record);
  return record;
}

PageFontMap load_page_fonts(const Document& doc, ObjectId page, FontCache* cache) {
  PageFontMap fonts;
  auto dicts = page_font_dicts(doc, page);
  if (!dicts.ok()) return fonts;
  for (const auto& [name, dict] : *dicts.value) fonts.emplace(name, cached_font(doc, *dict, cache));
  return fonts;
}

PageFontMap load_resource_fonts(const Document& doc, const Dictionary& resources, FontCache* cache) {
  PageFontMap fonts;
  const Dictionary* font_dict = dict_entry(doc, resources, "Font");
  if (!font_dict) return fonts;
  for (const auto& [name, value] : font_dict->entries)
    if (const Dictionary* font = as_dict(resolve_object(doc, &value)))
      fonts.emplace(name, cached_font(doc, *font, cache));
  return fonts;
}

}  // namespace quirelle
