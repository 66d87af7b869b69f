/*
 * Records the offset of every "endstream" in ascending order with repeated find calls, so next can
 * binary-search the sorted list for the first one at or after a position.
 */
#include "document/endstream_index.h"

#include <algorithm>

namespace quirelle {

EndstreamIndex::EndstreamIndex(std::string_view file) {
  for (size_t at = file.find("endstream"); at != std::string_view::npos; at = file.find("endstream", at + 9))
    positions_.push_back(at);
}

size_t EndstreamIndex::next(size_t from) const {
  auto it = std::lower_bound(positions_.begin(), positions_.end(), from);
  return it == positions_.end() ? std::string_view::npos : *it;
}

}  // namespace quirelle
