#pragma once
// The PDF standard's tokens, read one at a time from a byte range: white
// space and comments, digits, numbers, names and strings. The file's object
// parser, the content-stream lexer and the cross-reference readers all read
// through these, so every one splits and decodes tokens the same way.
// Each reader takes `pos` at the token's first byte and leaves it after the
// token; none reads past the end of `s`.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "document/object.h"

namespace quirelle {

// Skips white space and comments from `pos`.
size_t skip_space_and_comments(std::string_view s, size_t pos);

// Up to `max_digits` decimal digits as an unsigned value. False when there
// is no digit at `pos`; the digits after the first `max_digits` stay unread.
bool read_digits(std::string_view s, size_t& pos, uint64_t& value, size_t max_digits = 19);

// An integer or real, with any run of leading signs (the last one counts).
// A whole part too long for an integer makes a real. `pos` always moves.
Object read_number(std::string_view s, size_t& pos);

// At the solidus: the name's bytes, with "#xx" escapes decoded.
std::string read_name(std::string_view s, size_t& pos);

// At the opening parenthesis: the string's bytes with escapes decoded. An
// unescaped end of line (CR, LF or CR LF) is read as a single LF; an
// unterminated string ends with the input.
std::string read_literal_string(std::string_view s, size_t& pos);

// At "<": the bytes of the hex digits up to ">", junk skipped; an odd last
// digit is followed by 0.
std::string read_hex_string(std::string_view s, size_t& pos);

// The items of an array or dictionary, whose opening bytes `pos` is past,
// up to its closing bytes `close` ("]" or ">>"): white space and comments
// are skipped, the closing bytes read, and the end of the input taken as the
// end. At anything else `item()` reads what is there (an item, or junk it
// skips) and gives false to end the container there.
template <class Item>
void read_container_items(std::string_view s, size_t& pos, std::string_view close, Item&& item) {
  for (;;) {
    pos = skip_space_and_comments(s, pos);
    if (pos >= s.size()) return;
    if (s.compare(pos, close.size(), close) == 0) {
      pos += close.size();
      return;
    }
    if (!item()) return;
  }
}

}  // namespace quirelle
