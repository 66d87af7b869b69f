#include "text/unicode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quirelle {
namespace {

TEST(unicode_test, counts_words_also_in_scripts_without_spaces) {
  struct Case {
    std::string text;
    size_t words;
  };
  const std::vector<Case> cases = {
      {"", 0},
      {"  two\twords ", 2},
      {"日本語", 2},               // three characters: two words
      {"日本語日本語", 3},         // six characters
      {"第3章 日本語", 5},         // runs of Han on either side of a digit count apart
      {"ＡＢＣ and more", 4},      // full-width forms are written without spaces too
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(count_words(c.text), c.words);
  }
}

}  // namespace
}  // namespace quirelle
