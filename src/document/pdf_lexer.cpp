/*
 * Low-level readers for PDF tokens: whitespace and comments, unsigned digits, numbers, names, and
 * literal and hex strings. Each takes the text and a position that it moves past what it consumed,
 * so callers can chain them. The string readers stop at the end of the text instead of failing.
 */
#include "document/pdf_lexer.h"

#include <charconv>

#include "document/byte_classes.h"

namespace quirelle {

size_t skip_space_and_comments(std::string_view s, size_t pos) {
  while (pos < s.size()) {
    unsigned char c = s[pos];
    if (is_pdf_space(c)) {
      ++pos;
    } else if (c == '%') {
      while (pos < s.size() && s[pos] != '\n' && s[pos] != '\r') ++pos;
    } else {
      break;
    }
  }
  return pos;
}

bool read_digits(std::string_view s, size_t& pos, uint64_t& value, size_t max_digits) {
  size_t start = pos;
  value = 0;
  while (pos < s.size() && is_digit(s[pos]) && pos - start < max_digits) value = value * 10 + uint64_t(s[pos++] - '0');
  return pos > start;
}

Object read_number(std::string_view s, size_t& pos) {
  size_t start = pos;
  bool negative = false;
  while (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) negative = s[pos++] == '-';
  size_t digits_start = pos;
  int64_t whole = 0;
  bool overflow = false;
  while (pos < s.size() && is_digit(s[pos])) {
    // Once another digit could overflow, digits stop accumulating and overflow is set, so the
    // number is parsed again as a real below.
    if (whole > (INT64_MAX - 9) / 10) overflow = true;
    else whole = whole * 10 + (s[pos] - '0');
    ++pos;
  }
  bool real = pos < s.size() && s[pos] == '.';
  if (!real && !overflow) return make_integer(negative ? -whole : whole);
  if (real) ++pos;
  while (pos < s.size() && is_digit(s[pos])) ++pos;
  // from_chars takes no '+' and only one sign: parse the unsigned digits.
  double value = 0;
  std::from_chars(s.data() + digits_start, s.data() + pos, value);
  // When nothing at all was consumed, one byte is skipped so the caller's loop moves on, and the
  // result is real 0.
  if (pos == start) ++pos;  // not a number after all: never stall
  return make_real(float(negative ? -value : value));
}

std::string read_name(std::string_view s, size_t& pos) {
  ++pos;  // solidus
  size_t start = pos;
  while (pos < s.size() && is_pdf_regular(s[pos])) ++pos;
  std::string_view raw = s.substr(start, pos - start);
  if (raw.find('#') == std::string_view::npos) return std::string(raw);
  std::string bytes;
  for (size_t i = 0; i < raw.size(); ++i) {
    int hi, lo;
    // A # is decoded only when two hex digits follow it, e.g. #20 gives a space; otherwise it is
    // kept as it stands.
    if (raw[i] == '#' && i + 2 < raw.size() && (hi = hex_digit(raw[i + 1])) >= 0 &&
        (lo = hex_digit(raw[i + 2])) >= 0) {
      bytes += char(hi * 16 + lo);
      i += 2;
    } else {
      bytes += raw[i];
    }
  }
  return bytes;
}

std::string read_literal_string(std::string_view s, size_t& pos) {
  ++pos;  // opening parenthesis
  auto peek = [&] { return pos < s.size() ? s[pos] : '\0'; };
  std::string bytes;
  int depth = 1;
  while (pos < s.size()) {
    char c = s[pos++];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) break;
    } else if (c == '\r') {
      // An end of line inside a string is a line feed, whatever its bytes.
      if (peek() == '\n') ++pos;
      c = '\n';
    } else if (c == '\\') {
      if (pos >= s.size()) break;
      char e = s[pos++];
      switch (e) {
        case 'n': c = '\n'; break;
        case 'r': c = '\r'; break;
        case 't': c = '\t'; break;
        case 'b': c = '\b'; break;
        case 'f': c = '\f'; break;
        case '\r':
          if (peek() == '\n') ++pos;
          continue;  // line continuation
        case '\n': continue;
        default:
          // Up to three octal digits are read, e.g. \101 gives 65; a value over 255 keeps only its
          // low eight bits.
          if (e >= '0' && e <= '7') {
            int v = e - '0';
            for (int k = 0; k < 2 && peek() >= '0' && peek() <= '7'; ++k) v = v * 8 + (s[pos++] - '0');
            c = char(v & 0xff);
          } else {
            c = e;
          }
      }
    }
    bytes += c;
  }
  return bytes;
}

std::string read_hex_string(std::string_view s, size_t& pos) {
  ++pos;  // '<'
  std::string bytes;
  int high = -1;
  while (pos < s.size() && s[pos] != '>') {
    int v = hex_digit(s[pos++]);
    if (v < 0) continue;
    if (high < 0) {
      high = v;
    } else {
      bytes += char(high * 16 + v);
      high = -1;
    }
  }
  if (pos < s.size()) ++pos;  // '>'
  // An odd final digit is read as if followed by 0, so <41 4> gives the bytes 0x41 and 0x40.
  if (high >= 0) bytes += char(high * 16);
  return bytes;
}

}  // namespace quirelle
