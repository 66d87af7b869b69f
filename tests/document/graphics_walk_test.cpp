#include "document/graphics_walk.h"

#include <gtest/gtest.h>

#include <string>

namespace quirelle {
namespace {

struct Walked {
  Matrix ctm = identity_matrix;
  int grey = 0;  // what the walker itself keeps in its state: the last g
};

struct Walk {
  Walked end;
  std::string visited;  // the operators the walker was given
};

Walk walk(std::string_view content, int depth = 0) {
  const Operations ops = decode_operations(content);
  Walk out;
  out.end = walk_graphics(ops, Walked{}, depth, [&](Walked& state, ContentOperator op, std::span<const Object> operands) {
    out.visited += std::string(operator_word(op)) + ' ';
    if (op == ContentOperator::set_fill_grey && !operands.empty()) state.grey = int(number_of(&operands[0]));
  });
  return out;
}

// q, Q and cm act on the walker's whole state and never reach the walker;
// an unbalanced Q and a cm short of six numbers change nothing.
TEST(GraphicsWalkTest, SaveRestoreAndConcatActOnTheWalkersState) {
  struct Case {
    const char* content;
    Matrix ctm;
    int grey;
    const char* visited;
  } cases[] = {
      {"2 0 0 2 0 0 cm q 3 0 0 3 1 1 cm 7 g Q", {2, 0, 0, 2, 0, 0}, 0, "g "},
      {"1 0 0 1 5 5 cm 2 0 0 2 0 0 cm", {2, 0, 0, 2, 5, 5}, 0, ""},
      {"q 4 g q 5 g Q", identity_matrix, 4, "g g "},
      {"Q Q 1 0 0 1 1 1 cm q", {1, 0, 0, 1, 1, 1}, 0, ""},
      {"1 2 3 cm 6 g BT ET", identity_matrix, 6, "g BT ET "},
  };
  for (const auto& c : cases) {
    const Walk w = walk(c.content);
    EXPECT_EQ(w.end.ctm, c.ctm) << c.content;
    EXPECT_EQ(w.end.grey, c.grey) << c.content;
    EXPECT_EQ(w.visited, c.visited) << c.content;
  }
}

TEST(GraphicsWalkTest, NothingIsWalkedPastTheFormDepth) {
  EXPECT_EQ(walk("2 0 0 2 0 0 cm 1 g", max_form_depth).visited, "g ");
  const Walk past = walk("2 0 0 2 0 0 cm 1 g", max_form_depth + 1);
  EXPECT_EQ(past.visited, "");
  EXPECT_EQ(past.end.ctm, identity_matrix);
}

}  // namespace
}  // namespace quirelle
