/*
 * Reads the header of a decoded object stream, a run of whitespace-separated integer pairs, into
 * object numbers and absolute positions (First plus the offset) in the same data. read_unsigned
 * skips spaces and comments before each integer.
 */
#include "document/object_stream.h"

#include "document/object_parser.h"
#include "document/pdf_lexer.h"

namespace quirelle {
namespace {

bool read_unsigned(std::string_view s, size_t& pos, uint64_t& value) {
  pos = skip_space_and_comments(s, pos);
  return read_digits(s, pos, value);
}

}  // namespace

ObjectStreamHeader object_stream_header(std::string_view data, int64_t count, int64_t first,
                                        const std::function<bool(uint32_t number)>& keep) {
  ObjectStreamHeader header;
  if (count <= 0 || first < 0 || uint64_t(first) > data.size()) return header;
  size_t pos = 0;
  // A pair takes at least four bytes, which bounds a lying N.
  for (int64_t i = 0; i < count && uint64_t(i) <= data.size() / 4; ++i) {
    uint64_t number, offset;
    if (!read_unsigned(data, pos, number) || !read_unsigned(data, pos, offset)) break;
    // A bad pair drops only itself and reading goes on: a number too wide for 32 bits, an offset
    // past the end counted from First, or a number keep refuses.
    if (number > UINT32_MAX || offset > data.size() - size_t(first) || (keep && !keep(uint32_t(number)))) continue;
    header.members.emplace_back(uint32_t(number), size_t(first) + size_t(offset));
  }
  return header;
}

}  // namespace quirelle
