/*
 * Maps content-stream operator words to ContentOperator ids and back, along with each operator's
 * operand count, from one table indexed by the enum value. A compile-time copy of the ids, sorted
 * by word and without unknown, allows binary search in operator_named. The static_assert ties the
 * table's length to the enum.
 */
#include "document/content_operators.h"

#include <algorithm>
#include <array>

namespace quirelle {
namespace {

// operands holds a fixed count, or varying_operands where the count depends on the colour space.
struct OperatorEntry {
  std::string_view word;
  int operands;
};

using enum ContentOperator;

// Indexed by ContentOperator, in the order of its declaration.
constexpr OperatorEntry operator_table[] = {
    {"?", varying_operands},  // unknown
    {"w", 1},  {"J", 1},  {"j", 1},  {"M", 1},  {"d", 2},  {"ri", 1}, {"i", 1}, {"gs", 1},
    {"q", 0},  {"Q", 0},  {"cm", 6},
    {"m", 2},  {"l", 2},  {"c", 6},  {"v", 4},  {"y", 4},  {"h", 0},  {"re", 4},
    {"S", 0},  {"s", 0},  {"f", 0},  {"F", 0},  {"f*", 0}, {"B", 0},  {"B*", 0}, {"b", 0}, {"b*", 0}, {"n", 0},
    {"W", 0},  {"W*", 0},
    {"BT", 0}, {"ET", 0}, {"Tc", 1}, {"Tw", 1}, {"Tz", 1}, {"TL", 1}, {"Tf", 2}, {"Tr", 1}, {"Ts", 1},
    {"Td", 2}, {"TD", 2}, {"Tm", 6}, {"T*", 0}, {"Tj", 1}, {"TJ", 1}, {"'", 1},  {"\"", 3},
    {"d0", 2}, {"d1", 6},
    {"CS", 1}, {"cs", 1}, {"SC", varying_operands}, {"SCN", varying_operands}, {"sc", varying_operands},
    {"scn", varying_operands}, {"G", 1}, {"g", 1}, {"RG", 3}, {"rg", 3}, {"K", 4}, {"k", 4},
    {"sh", 1}, {"Do", 1}, {"BI", 0}, {"ID", 0}, {"EI", 0},
    {"MP", 1}, {"DP", 2}, {"BMC", 1}, {"BDC", 2}, {"EMC", 0}, {"BX", 0}, {"EX", 0},
};

constexpr size_t operator_total = std::size(operator_table);
// Adding an enum value without a row fails to compile. A row in the wrong order still compiles.
static_assert(size_t(end_compatibility) + 1 == operator_total, "one table entry per operator");

// The operators sorted by word, for the lexer's look-up.
constexpr auto operators_by_word = [] {
  // Index 0 (unknown, "?") is left out, so looking up the word "?" returns unknown only by falling
  // through.
  std::array<ContentOperator, operator_total - 1> sorted{};
  for (size_t i = 1; i < operator_total; ++i) sorted[i - 1] = ContentOperator(i);
  std::sort(sorted.begin(), sorted.end(), [](ContentOperator a, ContentOperator b) {
    return operator_table[size_t(a)].word < operator_table[size_t(b)].word;
  });
  return sorted;
}();

}  // namespace

ContentOperator operator_named(std::string_view word) {
  // Every operator word is one to three bytes long, so longer words skip the search. "BDC" is
  // searched; "ABCD" is not.
  if (word.empty() || word.size() > 3) return unknown;
  auto it = std::lower_bound(operators_by_word.begin(), operators_by_word.end(), word,
                             [](ContentOperator op, std::string_view w) { return operator_table[size_t(op)].word < w; });
  // lower_bound finds the first word not less than the input, and the equality check rejects near
  // misses. For example, "T" lands on "T*" and yields unknown.
  return it != operators_by_word.end() && operator_table[size_t(*it)].word == word ? *it : unknown;
}

std::string_view operator_word(ContentOperator op) { return operator_table[size_t(op)].word; }

// Returns varying_operands (-1) for unknown and for SC, SCN, sc and scn.
int operand_count(ContentOperator op) { return operator_table[size_t(op)].operands; }

}  // namespace quirelle
