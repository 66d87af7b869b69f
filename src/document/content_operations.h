#pragma once
// Content streams decoded into operations: the system's own lexer and
// parser, one pass, never failing on garbage.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/content_operators.h"
#include "document/object.h"

namespace quirelle {

// An inline image (BI ... ID ... EI) is one operation begin_inline_image
// whose operands are its parameter dictionary and its data as a String.
struct Operation {
  ContentOperator op = ContentOperator::unknown;
  uint32_t first_operand = 0;
  uint32_t operand_count = 0;
};

// Operands of all operations live in one vector, so an operation costs no
// allocation of its own.
struct Operations {
  std::vector<Operation> ops;
  std::vector<Object> operands;

  std::span<const Object> operands_of(const Operation& op) const {
    return {operands.data() + op.first_operand, op.operand_count};
  }
};

// Operators and operands of one stream, together, that are read. Real pages
// stay far below (the most in the test corpus is about 320,000); past it the
// rest of the stream is not read, so that a few hundred KB of deflate cannot
// make the operation list of one page take gigabytes.
inline constexpr size_t max_stream_items = size_t(1) << 22;

Operations decode_operations(std::string_view content);

}  // namespace quirelle
