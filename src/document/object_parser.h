#pragma once
// The file's own object syntax: direct objects with references, and
// indirect objects "N G obj ... endobj" with their streams.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "document/object.h"

namespace quirelle {

// Arrays and dictionaries nested deeper than this make the object unreadable;
// no producer nests this deep, and the parser recurses once per level.
inline constexpr int max_object_nesting = 256;

// Where a stream's data ends when its Length cannot be trusted, and what an
// indirect Length says: both need more than the bytes at hand.
struct StreamBounds {
  virtual ~StreamBounds() = default;
  virtual std::optional<int64_t> length(const Object& value) const = 0;
  // The position of the first "endstream" at or after `from`, or npos.
  virtual size_t next_endstream(size_t from) const = 0;
};

// For objects read without an object table (cross-reference streams, the
// recovery scan): the Length must be direct, "endstream" is searched for.
struct DirectStreamBounds : StreamBounds {
  std::string_view file;
  explicit DirectStreamBounds(std::string_view f) : file(f) {}
  std::optional<int64_t> length(const Object& value) const override;
  size_t next_endstream(size_t from) const override { return file.find("endstream", from); }
};

// Bytes being parsed. Strings and stream data borrow from them when
// `borrow` is set (the file bytes, alive as long as the document), and are
// copied otherwise (a decoded object stream, which is dropped).
struct ParseInput {
  std::string_view bytes;
  bool borrow = false;
};

// One direct object at `pos`; `pos` moves past it. Absent at the end of the
// input, at a keyword that is not a value, or past the nesting bound.
std::optional<Object> parse_direct_object(const ParseInput& in, size_t& pos);

// "N G obj" at `pos` (after white space): the id, with `pos` after "obj".
std::optional<ObjectId> parse_object_header(std::string_view s, size_t& pos);

// The value of the indirect object whose header starts at `pos` and must
// name `id`. A dictionary followed by "stream" becomes a stream whose data
// is Length bytes long when "endstream" follows them, else runs up to the
// next "endstream". Absent when the header does not match or no value
// follows; a null value is absent as well.
std::optional<Object> parse_indirect_object(const ParseInput& in, size_t pos, ObjectId id,
                                            const StreamBounds& bounds);

}  // namespace quirelle
