#include "document/cross_reference.h"

#include <unordered_set>

#include "document/access.h"
#include "document/byte_classes.h"
#include "document/object_parser.h"
#include "document/xref_stream.h"
#include "document/xref_table.h"

namespace quirelle {

namespace {

// Real files have a handful of updates; the bound ends a crafted chain.
constexpr size_t max_sections = 1024;

std::optional<uint64_t> startxref_offset(std::string_view file) {
  size_t at = file.rfind("startxref");
  if (at == std::string_view::npos) return std::nullopt;
  size_t p = skip_space_and_comments(file, at + 9);
  size_t start = p;
  uint64_t v = 0;
  while (p < file.size() && is_digit(file[p]) && p - start < 19) v = v * 10 + (file[p++] - '0');
  if (p == start) return std::nullopt;
  return v;
}

std::optional<XrefSection> section_at(std::string_view file, size_t pos) {
  if (auto table = parse_xref_table(file, pos)) return table;
  size_t p = pos;
  auto id = parse_object_header(file, p);
  if (!id) return std::nullopt;
  auto object = parse_indirect_object(ParseInput{file, true}, pos, *id, DirectStreamBounds(file));
  const Stream* stream = as_stream(object ? &*object : nullptr);
  if (!stream) return std::nullopt;
  return parse_xref_stream(*stream);
}

// What a reader of the newest section onward keeps: the first definition
// of a number met wins, and a free row hides older definitions.
struct Merge {
  XrefMap entries;
  void add(uint32_t number, const XrefEntry& e) {
    if (number != 0) entries.try_emplace(number, e);
  }
};

std::optional<uint64_t> integer_entry(const Dictionary& dict, std::string_view key) {
  auto v = as_integer(dict.find(key));
  if (!v || *v < 0) return std::nullopt;
  return uint64_t(*v);
}

}  // namespace

std::optional<CrossReference> read_cross_reference(std::string_view file, size_t header_offset) {
  auto start = startxref_offset(file);
  if (!start) return std::nullopt;
  Merge merge;
  CrossReference result;
  std::unordered_set<uint64_t> visited;
  std::optional<uint64_t> next = start;
  for (size_t n = 0; next && n < max_sections; ++n) {
    if (!visited.insert(*next).second) break;  // a Prev loop
    if (*next > file.size() - header_offset) return std::nullopt;
    auto section = section_at(file, header_offset + *next);
    if (!section) return std::nullopt;
    if (n == 0) result.trailer = section->trailer;
    // In a hybrid file the table's free rows come after the hidden
    // stream's rows, which they would otherwise hide.
    for (auto& [number, e] : section->entries)
      if (e.kind != XrefEntry::Kind::free) merge.add(number, e);
    if (auto hidden_at = integer_entry(section->trailer, "XRefStm");
        hidden_at && *hidden_at <= file.size() - header_offset) {
      if (auto hidden = section_at(file, header_offset + *hidden_at))
        for (auto& [number, e] : hidden->entries) merge.add(number, e);
    }
    for (auto& [number, e] : section->entries)
      if (e.kind == XrefEntry::Kind::free) merge.add(number, e);
    next = integer_entry(section->trailer, "Prev");
  }
  for (auto& [number, e] : merge.entries)
    if (e.kind != XrefEntry::Kind::free) result.entries.emplace(number, e);
  return result;
}

}  // namespace quirelle
