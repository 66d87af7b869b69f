// Every input the fuzzers ever crashed on goes through the loader's walk
// and loads again, here in the plain unit tests too.

#include <gtest/gtest.h>

#include <filesystem>

#include "document/read_file.h"
#include "loader_walk.h"

namespace quirelle {
namespace {

TEST(FuzzRegressions, EveryFixtureLoadsAndWalks) {
  const auto dir = std::filesystem::path(__FILE__).parent_path() / "regressions";
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    auto bytes = read_file(entry.path().string());
    ASSERT_TRUE(bytes.ok()) << entry.path();
    test::walk_loaded_document(*bytes.value);
    ++count;
  }
  EXPECT_GT(count, 0u);
}

}  // namespace
}  // namespace quirelle
