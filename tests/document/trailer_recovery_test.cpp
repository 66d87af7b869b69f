#include "document/trailer_recovery.h"

#include <gtest/gtest.h>

#include <string>

namespace quirelle {
namespace {

TEST(trailer_recovery_test, the_last_root_reference) {
  auto found = last_root_reference("<< /Root 3 0 R >> junk /Root\n12  0\tR /Root 7 R /Root /Root");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->number, "12");
  EXPECT_EQ(found->generation, "0");
  EXPECT_FALSE(last_root_reference("/Root 1 0 /Root x 0 R /Root 1 R"));
  EXPECT_EQ(last_root_reference("/Root1 0 R")->number, "1");
}

TEST(trailer_recovery_test, long_runs_of_white_space) {
  // A file that ends in /Root and spaces, and one whose reference is spread
  // over long runs of them: each candidate is read once.
  const std::string spaces(200000, ' ');
  EXPECT_FALSE(last_root_reference("%PDF-1.7\n/Root" + spaces + spaces + spaces));
  const std::string spread = "/Root" + spaces + "4" + spaces + "0" + spaces + "R" + "/Root" + spaces;
  auto found = last_root_reference(spread);  // views into `spread`
  ASSERT_TRUE(found);
  EXPECT_EQ(found->number, "4");
}

}  // namespace
}  // namespace quirelle
