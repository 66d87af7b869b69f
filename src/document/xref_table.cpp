/*
 * Reads a classic cross-reference table. After "xref" come subsections, each a first object number
 * and a count followed by that many "offset generation n|f" rows, which go to the sink in
 * object-number order. Once the sink returns false it is not called again, but the remaining rows
 * are still parsed, so a malformed table still fails. The "trailer" keyword ends the loop, and the
 * dictionary after it becomes the section's trailer.
 */
#include "document/xref_table.h"

#include "document/byte_classes.h"
#include "document/object_parser.h"
#include "document/pdf_lexer.h"

namespace quirelle {
namespace {

bool read_number(std::string_view s, size_t& pos, uint64_t& value) {
  pos = skip_space_and_comments(s, pos);
  // A number must end at white space, a delimiter or the end of input, so "12x" fails rather than
  // reading 12.
  return read_digits(s, pos, value) && (pos >= s.size() || !is_pdf_regular(s[pos]));
}

// One row "offset generation n|f".
bool read_row(std::string_view s, size_t& pos, XrefEntry& entry) {
  uint64_t offset, generation;
  if (!read_number(s, pos, offset) || !read_number(s, pos, generation)) return false;
  pos = skip_space_and_comments(s, pos);
  if (pos >= s.size() || (s[pos] != 'n' && s[pos] != 'f')) return false;
  entry.kind = s[pos] == 'n' ? XrefEntry::Kind::in_file : XrefEntry::Kind::free;
  // Generations above 65535 are clamped to 65535 rather than wrapping.
  entry.generation = uint16_t(generation > UINT16_MAX ? UINT16_MAX : generation);
  entry.position = offset;
  ++pos;
  return true;
}

bool keyword_at(std::string_view s, size_t pos, std::string_view keyword) {
  return s.substr(pos, keyword.size()) == keyword;
}

}  // namespace

std::optional<XrefSection> parse_xref_table(std::string_view s, size_t pos, const XrefRowSink& rows) {
  pos = skip_space_and_comments(s, pos);
  if (!keyword_at(s, pos, "xref")) return std::nullopt;
  pos += 4;
  XrefSection section;
  bool wanted = true;
  for (;;) {
    size_t p = skip_space_and_comments(s, pos);
    if (keyword_at(s, p, "trailer")) {
      pos = p + 7;
      break;
    }
    uint64_t first, count;
    if (!read_number(s, p, first) || !read_number(s, p, count)) return std::nullopt;
    // Each row takes at least six bytes: a count beyond that is a lie.
    if (count > (s.size() - p) / 6 || first + count > uint64_t(UINT32_MAX) + 1) return std::nullopt;
    for (uint64_t i = 0; i < count; ++i) {
      XrefEntry entry;
      if (!read_row(s, p, entry)) return std::nullopt;
      // The bound above keeps first + i at most UINT32_MAX (first 4294967295, count 1 passes), so
      // this cast never wraps.
      if (wanted) wanted = rows(uint32_t(first + i), entry);
    }
    pos = p;
  }
  auto trailer = parse_direct_object(ParseInput{s, true}, pos);
  // Anything but a dictionary after "trailer" rejects the whole section, even though rows were
  // already given to the sink.
  if (!trailer || !trailer->is(ObjectKind::Dictionary)) return std::nullopt;
  section.trailer = *std::get<std::shared_ptr<const Dictionary>>(trailer->value);
  return section;
}

}  // namespace quirelle
