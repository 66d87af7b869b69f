/*
 * Builds a plain-text report on one page in three sections, appended in order. It lists the loaded
 * fonts with their two_byte flag and ToUnicode size. It then gives each font's ToUnicode reference
 * with raw and decoded sizes, parsed entry count, stream dictionary and a text sample. It ends
 * with the count of content operations and the first Tf font names. Font loading uses a FontCache
 * made per call, while content bytes go through the caller's StreamCache when one is given.
 */
#include "text/debug_page.h"

#include <cstdio>
#include <unordered_map>

#include "document/access.h"
#include "document/content_operations.h"
#include "document/page_access.h"
#include "document/stream_filters.h"
#include "text/font_loader.h"
#include "text/tounicode.h"
#include "document/utf8.h"

namespace quirelle {
namespace {

constexpr size_t sample_characters = 50;
constexpr size_t reported_font_switches = 5;

// The first `n` characters of `utf8`.
std::string_view first_characters(std::string_view utf8, size_t n) {
  size_t i = 0;
  // Counts code points, not bytes; a shorter string comes back whole.
  for (size_t k = 0; k < n && i < utf8.size(); ++k) next_code_point(utf8, i);
  return utf8.substr(0, i);
}

void append_loaded_fonts(std::string& out, const Document& doc, ObjectId page) {
  FontCache cache;  // fonts sharing a ToUnicode map read it once
  PageFontMap fonts = load_page_fonts(doc, page, &cache);
  out += "fonts=" + std::to_string(fonts.size()) + "\n";
  for (const auto& [name, font] : fonts) {
    // -1 marks a font with no ToUnicode map, 0 an empty one.
    out += "  '" + utf8_with_replacement(name) + "': two_byte=" + (font->two_byte ? "true" : "false") +
           " tounicode_len=" + std::to_string(font->tounicode ? long(font->tounicode->size()) : -1L) + "\n";
  }
}

std::string dictionary_text(const Dictionary& dict) {
  std::string out = "<<";
  for (const auto& [key, value] : dict.entries)
    out += "/" + utf8_with_replacement(key) + " " + object_to_pdf_text(value);
  return out + ">>";
}

// What a ToUnicode stream holds, after its reference.
std::string tounicode_details(const Document& doc, const Stream& stream) {
  auto decoded = decoded_stream(doc, stream);
  // When decoding fails the stored bytes are parsed and sampled, and dec shows -1.
  std::string_view data = decoded.ok() ? std::string_view(*decoded.value) : std::string_view(stream.data);
  // The sample's characters take at most four bytes each.
  std::string sample = utf8_with_replacement(data.substr(0, sample_characters * 4));
  return " raw=" + std::to_string(stream.data.size()) +
         " dec=" + std::to_string(decoded.ok() ? long(decoded.value->size()) : -1L) +
         " parsed=" + std::to_string(parse_tounicode(data).size()) + " dict=" + dictionary_text(stream.dict) +
         " sample=" + quoted(first_characters(sample, sample_characters)) + "\n";
}

void append_tounicode_streams(std::string& out, const Document& doc, ObjectId page) {
  auto fonts = page_font_dicts(doc, page);
  if (!fonts.ok()) return;
  // Fonts that share one map: it is read once.
  std::unordered_map<const Stream*, std::string> details;
  for (const auto& [name, font] : *fonts.value) {  // sorted by name
    const Object* entry = font->find("ToUnicode");
    // Only referenced maps are reported; a direct entry or a non-stream target is skipped.
    if (!entry || !entry->is(ObjectKind::Reference)) continue;
    ObjectId id = std::get<ObjectId>(entry->value);
    const Stream* stream = as_stream(object_by_id(doc, id));
    if (!stream) continue;
    // Keyed by the stream, so a second font sharing it reuses the text yet still gets its own TU
    // line.
    auto [known, added] = details.try_emplace(stream);
    if (added) known->second = tounicode_details(doc, *stream);
    out += "  TU '" + utf8_with_replacement(name) + "': ref=(" + std::to_string(id.number) + ", " +
           std::to_string(id.generation) + ")" + known->second;
  }
}

void append_content(std::string& out, const Document& doc, ObjectId page, StreamCache* streams) {
  auto content = page_content_bytes(doc, page, streams);
  if (!content.ok()) {
    out += "content ERR: " + content.error + "\n";
    return;
  }
  Operations ops = decode_operations(*content.value);
  out += "ops=" + std::to_string(ops.ops.size()) + "\n";
  std::string names;
  size_t found = 0;
  for (const auto& op : ops.ops) {
    if (found == reported_font_switches) break;
    // A Tf without operands or without a name operand is skipped and not counted.
    if (op.op != ContentOperator::set_font || op.operand_count == 0) continue;
    auto name = as_name(&ops.operands_of(op)[0]);
    if (!name) continue;
    // The comma precedes every name but the first: F1 then F2 give ["F1", "F2"].
    if (found++) names += ", ";
    names += quoted(utf8_with_replacement(*name));
  }
  out += "Tf_names=[" + names + "]\n";
}

}  // namespace

std::string quoted(std::string_view text) {
  std::string out = "\"";
  // Bytes from 0x80 up pass unchanged, so multi-byte UTF-8 survives.
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[12];
          std::snprintf(buf, sizeof buf, "\\u{%x}", c);
          out += buf;
        } else {
          out += char(c);
        }
    }
  }
  return out + "\"";
}

std::string debug_page(const Document& doc, ObjectId page, StreamCache* streams) {
  std::string out;
  append_loaded_fonts(out, doc, page);
  append_tounicode_streams(out, doc, page);
  append_content(out, doc, page, streams);
  return out;
}

}  // namespace quirelle
