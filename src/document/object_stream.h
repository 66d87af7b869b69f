#pragma once
// Object streams: N pairs "number offset" then the objects themselves,
// offsets counted from First. Each member is read with the object parser
// at its offset when it is asked for.

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "document/object.h"

namespace quirelle {

struct ObjectStreamHeader {
  std::vector<std::pair<uint32_t, size_t>> members;  // object number, offset of its value in the data
};

// The header of a decoded object stream with `count` (N) members whose
// objects start at `first` (First). Reading stops at the first malformed
// pair; offsets past the data are dropped, and so are the members `keep`
// (when given) refuses, so a header of millions of pairs that nobody asks
// for is never held.
ObjectStreamHeader object_stream_header(std::string_view data, int64_t count, int64_t first,
                                        const std::function<bool(uint32_t number)>& keep = nullptr);

}  // namespace quirelle
