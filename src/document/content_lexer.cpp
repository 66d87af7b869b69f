// The content-stream lexer and parser. Garbage is skipped a byte or a token
// at a time, so every loop makes progress and no input can make it fail.

#include <algorithm>
#include <array>
#include <cmath>

#include "document/byte_classes.h"
#include "document/content_operations.h"
#include "document/pdf_lexer.h"

namespace quirelle {
namespace {

// Bounds for what a hostile stream could otherwise inflate.
constexpr int max_nesting = 32;            // arrays and dictionaries inside operands
constexpr size_t max_operands = 4096;      // pending operands before an operator
constexpr size_t max_inline_image_keys = 64;

struct Lexer {
  std::string_view s;
  size_t pos = 0;

  bool at_end() const { return pos >= s.size(); }
  unsigned char peek(size_t ahead = 0) const { return pos + ahead < s.size() ? s[pos + ahead] : 0; }

  void skip_space() { pos = skip_space_and_comments(s, pos); }

  std::string_view word() {
    size_t start = pos;
    while (pos < s.size() && byte_class[(unsigned char)s[pos]] == regular) ++pos;
    return s.substr(start, pos - start);
  }

  Object number() { return read_number(s, pos); }
  Object name() { return make_name(read_name(s, pos)); }
  Object literal_string() { return make_string(read_literal_string(s, pos)); }
  Object hex_string() { return make_string(read_hex_string(s, pos)); }

  // One operand object. Returns false at an operator word, which is left
  // unread for the caller, or at the end of the input.
  bool object(Object& out, int depth);

  // After an operand that could not be read: whether the operand list goes
  // on. An unterminated array or dictionary stops at the operator.
  bool continues() const { return !at_end() && byte_class[peek()] != regular; }

  Object array(int depth) {
    ++pos;  // '['
    std::vector<Object> items;
    read_container_items(s, pos, "]", [&] {
      Object item;
      if (!object(item, depth + 1)) return continues();
      items.push_back(std::move(item));
      return true;
    });
    return make_array(std::move(items));
  }

  Object dictionary(int depth) {
    pos += 2;  // "<<"
    Dictionary dict;
    read_container_items(s, pos, ">>", [&] {
      if (peek() != '/') {
        Object junk;
        return object(junk, depth + 1) || continues();
      }
      std::string key = std::get<Name>(name().value).bytes;
      skip_space();
      Object value;
      if (!object(value, depth + 1)) return false;
      // A null entry is the same as no entry.
      if (!value.is(ObjectKind::Null)) dict.entries.emplace_back(std::move(key), std::move(value));
      return true;
    });
    return make_dictionary(std::move(dict));
  }
};

bool Lexer::object(Object& out, int depth) {
  skip_space();
  if (at_end()) return false;
  unsigned char c = peek();
  if (depth > max_nesting) {
    ++pos;  // too deep: consume a byte so the caller keeps moving
    return false;
  }
  if (is_digit(c) || c == '+' || c == '-' || c == '.') {
    out = number();
    return true;
  }
  switch (c) {
    case '/': out = name(); return true;
    case '(': out = literal_string(); return true;
    case '[': out = array(depth); return true;
    case '<':
      out = peek(1) == '<' ? dictionary(depth) : hex_string();
      return true;
    default: break;
  }
  if (byte_class[c] == delimiter) {
    ++pos;  // a stray ')', '>', ']', '{' or '}'
    return false;
  }
  size_t start = pos;
  std::string_view w = word();
  if (w == "true" || w == "false") {
    out = Object{w == "true"};
    return true;
  }
  if (w == "null") {
    out = make_null();
    return true;
  }
  pos = start;  // an operator: leave it for the caller
  return false;
}

bool is_space(unsigned char c) { return is_pdf_space(c); }

// Inline image data ends at "EI" standing alone: after whitespace and
// before whitespace, a delimiter or the end.
size_t find_inline_image_end(std::string_view s, size_t from) {
  for (size_t i = from; i + 1 < s.size(); ++i) {
    if (s[i] != 'E' || s[i + 1] != 'I') continue;
    bool before = i == from || is_space(s[i - 1]);
    bool after = i + 2 >= s.size() || byte_class[(unsigned char)s[i + 2]] != regular;
    if (before && after) return i;
  }
  return std::string_view::npos;
}

void inline_image(Lexer& lx, Operations& out) {
  Dictionary params;
  for (size_t keys = 0; keys < max_inline_image_keys;) {
    lx.skip_space();
    if (lx.at_end()) return;
    if (lx.peek() == '/') {
      std::string key = std::get<Name>(lx.name().value).bytes;
      Object value;
      if (!lx.object(value, 1)) continue;
      params.entries.emplace_back(std::move(key), std::move(value));
      ++keys;
      continue;
    }
    size_t start = lx.pos;
    std::string_view w = lx.word();
    if (w == "ID") break;
    if (w.empty()) lx.pos = start + 1;  // a stray delimiter
  }
  if (lx.pos < lx.s.size() && is_space(lx.s[lx.pos])) ++lx.pos;  // the single space after ID
  size_t data_start = lx.pos;
  size_t end = find_inline_image_end(lx.s, data_start);
  size_t data_end = end == std::string_view::npos ? lx.s.size() : end;
  if (data_end > data_start && is_space(lx.s[data_end - 1])) --data_end;
  lx.pos = end == std::string_view::npos ? lx.s.size() : end + 2;
  Operation op{ContentOperator::begin_inline_image, uint32_t(out.operands.size()), 2};
  out.operands.push_back(make_dictionary(std::move(params)));
  out.operands.push_back(make_string(std::string(lx.s.substr(data_start, data_end - data_start))));
  out.ops.push_back(op);
}

}  // namespace

Operations decode_operations(std::string_view content) {
  Operations out;
  Lexer lx{content};
  size_t pending = 0;  // operands read since the last operator
  out.ops.reserve(std::min(content.size() / 16, max_stream_items));
  out.operands.reserve(std::min(content.size() / 8, max_stream_items));
  while (out.ops.size() + out.operands.size() < max_stream_items) {
    Object operand;
    if (lx.object(operand, 0)) {
      if (pending == max_operands) {
        // Garbage, not a real operand list: drop it and start over.
        out.operands.resize(out.operands.size() - pending);
        pending = 0;
      }
      out.operands.push_back(std::move(operand));
      ++pending;
      continue;
    }
    if (lx.at_end()) break;
    size_t start = lx.pos;
    std::string_view w = lx.word();
    if (w.empty()) {
      if (lx.pos == start) ++lx.pos;
      continue;
    }
    const ContentOperator id = operator_named(w);
    if (id == ContentOperator::begin_inline_image) {
      out.operands.resize(out.operands.size() - pending);
      pending = 0;
      inline_image(lx, out);
      continue;
    }
    out.ops.push_back(Operation{id, uint32_t(out.operands.size() - pending), uint32_t(pending)});
    pending = 0;
  }
  return out;
}

}  // namespace quirelle
