#include "document/cross_reference.h"

#include <unordered_set>

#include "document/access.h"
#include "document/object_parser.h"
#include "document/pdf_lexer.h"
#include "document/xref_stream.h"
#include "document/xref_merge.h"
#include "document/xref_table.h"

namespace quirelle {

namespace {

// Real files have a handful of updates; the bound ends a crafted chain.
constexpr size_t max_sections = 1024;
// Cross-reference streams of real files decode to a few MB; a chain of
// crafted ones stops being read past this.
constexpr size_t max_decoded_xref_bytes = size_t(512) << 20;

std::optional<uint64_t> startxref_offset(std::string_view file) {
  size_t at = file.rfind("startxref");
  if (at == std::string_view::npos) return std::nullopt;
  size_t p = skip_space_and_comments(file, at + 9);
  uint64_t v;
  if (!read_digits(file, p, v)) return std::nullopt;
  return v;
}

std::optional<XrefSection> section_at(std::string_view file, size_t pos, XrefMerge& merge) {
  XrefRowSink rows = [&merge](uint32_t number, const XrefEntry& e) { return merge.add(number, e); };
  if (auto table = parse_xref_table(file, pos, rows)) return table;
  size_t p = pos;
  auto id = parse_object_header(file, p);
  if (!id) return std::nullopt;
  auto object = parse_indirect_object(ParseInput{file, true}, pos, *id, DirectStreamBounds(file));
  const Stream* stream = as_stream(object ? &*object : nullptr);
  if (!stream) return std::nullopt;
  return parse_xref_stream(*stream, rows);
}

std::optional<uint64_t> integer_entry(const Dictionary& dict, std::string_view key) {
  auto v = as_integer(dict.find(key));
  if (!v || *v < 0) return std::nullopt;
  return uint64_t(*v);
}

}  // namespace

std::optional<CrossReference> read_cross_reference(std::string_view file, size_t header_offset) {
  auto start = startxref_offset(file);
  if (!start) return std::nullopt;
  XrefMerge merge(file, header_offset);
  CrossReference result;
  std::unordered_set<uint64_t> read;  // sections by offset, hidden streams included
  size_t decoded = 0;
  const uint64_t size = file.size() - header_offset;
  std::optional<uint64_t> next = start;
  for (size_t n = 0; next && n < max_sections && decoded <= max_decoded_xref_bytes; ++n) {
    if (!read.insert(*next).second) break;  // a Prev loop
    if (*next > size) return std::nullopt;
    auto section = section_at(file, header_offset + *next, merge);
    if (!section || merge.unusable()) return std::nullopt;
    decoded += section->decoded_bytes;
    if (n == 0) result.trailer = section->trailer;
    // In a hybrid file the hidden stream's rows come before the table's
    // free rows, which would otherwise hide them: free rows take effect
    // at the end of the section.
    if (auto hidden_at = integer_entry(section->trailer, "XRefStm");
        hidden_at && *hidden_at <= size && read.insert(*hidden_at).second) {
      if (auto hidden = section_at(file, header_offset + *hidden_at, merge)) decoded += hidden->decoded_bytes;
      if (merge.unusable()) return std::nullopt;
    }
    merge.end_section();
    next = integer_entry(section->trailer, "Prev");
  }
  result.entries = std::move(merge).entries();
  return result;
}

}  // namespace quirelle
