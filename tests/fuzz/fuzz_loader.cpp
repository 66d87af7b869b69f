// libFuzzer target for the loader alone: open, the page list, every object
// resolved, every stream decoded.

#include <cstddef>
#include <cstdint>

#include "loader_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quirelle::test::walk_loaded_document(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
