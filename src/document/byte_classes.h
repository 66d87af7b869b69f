#pragma once
// Byte classes of the PDF standard's lexical conventions, kept in one place
// so that the token readers (pdf_lexer.h), the parsers built on them and the
// ToUnicode map reader split tokens the same way.

#include <array>
#include <cstdint>
#include <string_view>

namespace quirelle {

enum ByteClass : uint8_t { regular, whitespace, delimiter };

constexpr std::array<ByteClass, 256> make_byte_classes() {
  std::array<ByteClass, 256> table{};
  for (unsigned char c : {0, 9, 10, 12, 13, 32}) table[c] = whitespace;
  for (unsigned char c : std::string_view("()<>[]{}/%")) table[c] = delimiter;
  return table;
}
inline constexpr auto byte_class = make_byte_classes();

inline bool is_pdf_space(unsigned char c) { return byte_class[c] == whitespace; }
inline bool is_pdf_regular(unsigned char c) { return byte_class[c] == regular; }
inline bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

inline int hex_digit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace quirelle
