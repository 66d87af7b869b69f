#pragma once
// Where each "endstream" keyword of the file is, found in one pass, so that
// any number of streams with a wrong Length cost one scan, not one each.

#include <string_view>
#include <vector>

namespace quirelle {

class EndstreamIndex {
 public:
  explicit EndstreamIndex(std::string_view file);
  // The first "endstream" at or after `from`, or npos.
  size_t next(size_t from) const;

 private:
  std::vector<size_t> positions_;
};

}  // namespace quirelle
