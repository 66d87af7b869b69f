// Every loop moves forward at least one byte, and nesting is bounded, so no
// input makes the parser stall or overflow the stack.

#include "document/object_parser.h"

#include "document/byte_classes.h"
#include "document/pdf_lexer.h"

namespace quirelle {
namespace {

struct Parser {
  const ParseInput& in;
  size_t pos;
  bool too_deep = false;  // once set, every level gives up

  std::string_view s() const { return in.bytes; }
  bool at_end() const { return pos >= in.bytes.size(); }
  unsigned char peek(size_t ahead = 0) const {
    return pos + ahead < in.bytes.size() ? in.bytes[pos + ahead] : 0;
  }
  void skip_space() { pos = skip_space_and_comments(in.bytes, pos); }

  std::string_view word() {
    size_t start = pos;
    while (pos < s().size() && is_pdf_regular(s()[pos])) ++pos;
    return s().substr(start, pos - start);
  }

  std::optional<Object> value(int depth);
  Object number() { return read_number(s(), pos); }
  Object name() { return make_name(read_name(s(), pos)); }
  Object literal_string();
  Object hex_string() { return make_string(read_hex_string(s(), pos)); }
  std::optional<Object> array(int depth);
  std::optional<Object> dictionary(int depth);
  bool skip_stray(size_t before);
  std::optional<ObjectId> reference_after(int64_t number);
};

// Unsigned digits as an integer; false when there are none or too many.
bool read_unsigned(std::string_view s, size_t& pos, uint64_t& value) {
  return read_digits(s, pos, value) && (pos >= s.size() || !is_digit(s[pos]));
}

// A literal string without escapes or carriage returns is its own bytes
// and can be borrowed; anything else is decoded into a copy.
Object Parser::literal_string() {
  size_t start = ++pos;
  int depth = 1;
  bool plain = true;
  size_t end = start;
  for (size_t i = start; i < s().size(); ++i) {
    char c = s()[i];
    if (c == '\\') {
      plain = false;
      ++i;
    } else if (c == '\r') {
      plain = false;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth == 0) {
      end = i;
      break;
    }
    end = i + 1;
  }
  if (plain) {
    pos = end < s().size() ? end + 1 : end;
    std::string_view view = s().substr(start, end - start);
    return make_string(in.borrow ? Bytes::borrowed(view) : Bytes(std::string(view)));
  }
  pos = start - 1;
  return make_string(read_literal_string(s(), pos));
}

// After an integer: " G R" makes it a reference. `pos` moves only then.
std::optional<ObjectId> Parser::reference_after(int64_t number) {
  if (number < 0 || number > int64_t(UINT32_MAX)) return std::nullopt;
  size_t p = skip_space_and_comments(s(), pos);
  uint64_t generation;
  if (p == pos || !read_unsigned(s(), p, generation) || generation > UINT16_MAX) return std::nullopt;
  size_t r = skip_space_and_comments(s(), p);
  if (r == p || r >= s().size() || s()[r] != 'R') return std::nullopt;
  if (r + 1 < s().size() && is_pdf_regular(s()[r + 1])) return std::nullopt;
  pos = r + 1;
  return ObjectId{uint32_t(number), uint16_t(generation)};
}

// At what no value starts with (`pos` was `before` the value): a stray
// keyword or delimiter, skipped. "endobj", "stream" or "endstream" means the
// container was never closed: it ends before them.
bool Parser::skip_stray(size_t before) {
  if (too_deep) return false;
  std::string_view w = word();
  if (w == "endobj" || w == "stream" || w == "endstream") {
    pos = before;
    return false;
  }
  if (pos == before) ++pos;
  return true;
}

std::optional<Object> Parser::array(int depth) {
  ++pos;  // '['
  std::vector<Object> items;
  read_container_items(s(), pos, "]", [&] {
    const size_t before = pos;
    auto item = value(depth + 1);
    if (!item) return skip_stray(before);
    items.push_back(std::move(*item));
    return true;
  });
  if (too_deep) return std::nullopt;
  return make_array(std::move(items));
}

std::optional<Object> Parser::dictionary(int depth) {
  pos += 2;  // "<<"
  Dictionary dict;
  read_container_items(s(), pos, ">>", [&] {
    const size_t before = pos;
    if (peek() != '/') return value(depth + 1) || skip_stray(before);  // junk where a key belongs
    std::string key = std::get<Name>(name().value).bytes;
    skip_space();
    if (peek() == '>' && peek(1) == '>') return true;  // a key without a value
    auto entry = value(depth + 1);
    if (!entry) return !too_deep;
    // A direct null is the same as no entry.
    if (!entry->is(ObjectKind::Null)) dict.entries.emplace_back(std::move(key), std::move(*entry));
    return true;
  });
  if (too_deep) return std::nullopt;
  finish_parsed_dictionary(dict);
  return Object{std::make_shared<const Dictionary>(std::move(dict))};
}

std::optional<Object> Parser::value(int depth) {
  skip_space();
  if (depth > max_object_nesting) too_deep = true;
  if (at_end() || too_deep) return std::nullopt;
  unsigned char c = peek();
  if (is_digit(c) || c == '+' || c == '-' || c == '.') {
    Object n = number();
    if (n.is(ObjectKind::Integer))
      if (auto id = reference_after(std::get<int64_t>(n.value)))
        return id->number == 0 ? make_null() : make_reference(*id);
    return n;
  }
  switch (c) {
    case '/': return name();
    case '(': return literal_string();
    case '[': return array(depth);
    case '<': return peek(1) == '<' ? dictionary(depth) : std::optional<Object>(hex_string());
    default: break;
  }
  if (byte_class[c] == delimiter) return std::nullopt;
  size_t start = pos;
  std::string_view w = word();
  if (w == "true" || w == "false") return Object{w == "true"};
  if (w == "null") return make_null();
  pos = start;
  return std::nullopt;
}

bool keyword_at(std::string_view s, size_t pos, std::string_view keyword) {
  return s.substr(pos, keyword.size()) == keyword &&
         (pos + keyword.size() >= s.size() || !is_pdf_regular(s[pos + keyword.size()]));
}

// Stream data starts after "stream" and its end of line (CR LF or LF; a
// lone CR is taken as well, as some writers produce it).
size_t stream_data_start(std::string_view s, size_t after_keyword) {
  size_t p = after_keyword;
  while (p < s.size() && (s[p] == ' ' || s[p] == '\t')) ++p;
  if (p < s.size() && s[p] == '\r') ++p;
  if (p < s.size() && s[p] == '\n') ++p;
  return p;
}

Bytes stream_data(const ParseInput& in, const Dictionary& dict, size_t start, const StreamBounds& bounds) {
  std::string_view s = in.bytes;
  std::optional<int64_t> length;
  if (const Object* l = dict.find("Length")) length = bounds.length(*l);
  size_t end = std::string_view::npos;
  if (length && *length >= 0 && uint64_t(*length) <= s.size() - start) {
    size_t after = skip_space_and_comments(s, start + size_t(*length));
    if (keyword_at(s, after, "endstream")) end = start + size_t(*length);
  }
  if (end == std::string_view::npos) {
    // The Length is wrong or missing: the data runs up to "endstream".
    // The end of line before the keyword stays, as a reader that trusted
    // nothing but the keyword would see it; filters ignore it.
    size_t found = bounds.next_endstream(start);
    end = found == std::string_view::npos ? s.size() : found;
  }
  std::string_view data = s.substr(start, end - start);
  return in.borrow ? Bytes::borrowed(data) : Bytes(std::string(data));
}

}  // namespace

std::optional<int64_t> DirectStreamBounds::length(const Object& value) const {
  if (!value.is(ObjectKind::Integer)) return std::nullopt;
  return std::get<int64_t>(value.value);
}

std::optional<Object> parse_direct_object(const ParseInput& in, size_t& pos) {
  Parser p{in, pos};
  auto result = p.value(0);
  pos = p.pos;
  return result;
}

std::optional<ObjectId> parse_object_header(std::string_view s, size_t& pos) {
  size_t p = skip_space_and_comments(s, pos);
  uint64_t number, generation;
  if (!read_unsigned(s, p, number) || number > UINT32_MAX) return std::nullopt;
  size_t q = skip_space_and_comments(s, p);
  if (q == p || !read_unsigned(s, q, generation) || generation > UINT16_MAX) return std::nullopt;
  size_t r = skip_space_and_comments(s, q);
  if (r == q || !keyword_at(s, r, "obj")) return std::nullopt;
  pos = r + 3;
  return ObjectId{uint32_t(number), uint16_t(generation)};
}

std::optional<Object> parse_indirect_object(const ParseInput& in, size_t pos, ObjectId id,
                                            const StreamBounds& bounds) {
  auto header = parse_object_header(in.bytes, pos);
  if (!header || !(*header == id)) return std::nullopt;
  Parser p{in, pos};
  auto object = p.value(0);
  if (!object || object->is(ObjectKind::Null)) return std::nullopt;
  if (!object->is(ObjectKind::Dictionary)) return object;
  size_t after = skip_space_and_comments(in.bytes, p.pos);
  if (!keyword_at(in.bytes, after, "stream")) return object;
  auto dict = std::get<std::shared_ptr<const Dictionary>>(object->value);
  size_t start = stream_data_start(in.bytes, after + 6);
  Bytes data = stream_data(in, *dict, start, bounds);
  return Object{std::make_shared<const Stream>(Stream{*dict, std::move(data)})};
}

}  // namespace quirelle
