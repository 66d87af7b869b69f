/*
 * Core object helpers: sorted-key dictionary lookup, constructors that build shared immutable
 * arrays, dictionaries and streams, typed accessors that return null or nullopt on a kind
 * mismatch, and a serializer to PDF syntax. Dictionary entries are kept sorted by key with no
 * duplicates, which find's binary search depends on. finish_dictionary keeps the first of
 * duplicate keys and finish_parsed_dictionary keeps the last. object_to_pdf_text writes names with
 * # escapes, strings as literal or hex strings, and reals with trailing zeros trimmed.
 */
#include "document/object.h"

#include <algorithm>
#include <cstdio>

namespace quirelle {

// The binary search requires entries sorted by key, as both finish functions leave them; in an
// unsorted dictionary a present key may be missed.
const Object* Dictionary::find(std::string_view key) const {
  auto it = std::lower_bound(entries.begin(), entries.end(), key,
                             [](const auto& entry, std::string_view k) { return entry.first < k; });
  if (it == entries.end() || it->first != key) return nullptr;
  return &it->second;
}

void finish_dictionary(Dictionary& dict) {
  auto& e = dict.entries;
  // stable_sort keeps duplicates in insertion order and unique keeps the first of each run, so the
  // first-added value survives.
  std::stable_sort(e.begin(), e.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  e.erase(std::unique(e.begin(), e.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
          e.end());
}

Object make_array(std::vector<Object> items) {
  return Object{std::make_shared<const Array>(Array{std::move(items)})};
}

Object make_dictionary(Dictionary dict) {
  finish_dictionary(dict);
  return Object{std::make_shared<const Dictionary>(std::move(dict))};
}

void finish_parsed_dictionary(Dictionary& dict) {
  auto& e = dict.entries;
  // Zero or one entry is already sorted and unique.
  if (e.size() < 2) return;
  std::stable_sort(e.begin(), e.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  size_t out = 0;
  // Of duplicate keys the last written wins, because an entry is kept only when the next one has a
  // different key; e.g. /A 1 /B 2 /A 3 sorts to A1 A3 B2 and keeps A3 and B2.
  for (size_t i = 0; i < e.size(); ++i) {
    if (i + 1 < e.size() && e[i + 1].first == e[i].first) continue;  // a later one follows
    if (out != i) e[out] = std::move(e[i]);
    ++out;
  }
  e.resize(out);
}

Object make_stream(Dictionary dict, Bytes data) {
  finish_dictionary(dict);
  return Object{std::make_shared<const Stream>(Stream{std::move(dict), std::move(data)})};
}

namespace {

// Bytes outside 33..126, '#' and the delimiters must be escaped in a name.
bool is_regular_name_byte(unsigned char c) {
  return c > 32 && c < 127 && c != '#' && std::string_view("()<>[]{}/%").find(char(c)) == std::string_view::npos;
}

void write_name(std::string& out, std::string_view bytes) {
  out += '/';
  for (unsigned char c : bytes) {
    if (is_regular_name_byte(c)) {
      out += char(c);
    } else {
      char hex[4];
      // Each such byte becomes '#' and two lowercase hex digits, so a space becomes #20.
      std::snprintf(hex, sizeof hex, "#%02x", c);
      out += hex;
    }
  }
}

void write_string(std::string& out, std::string_view bytes) {
  // A single byte outside printable ASCII and the three escaped whitespace characters switches the
  // whole string to hex form.
  bool printable = std::all_of(bytes.begin(), bytes.end(), [](unsigned char c) {
    return (c >= 32 && c < 127) || c == '\n' || c == '\r' || c == '\t';
  });
  if (!printable) {
    out += '<';
    for (unsigned char c : bytes) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", c);
      out += hex;
    }
    out += '>';
    return;
  }
  out += '(';
  for (char c : bytes) {
    switch (c) {
      case '(': out += "\\("; break;
      case ')': out += "\\)"; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  out += ')';
}

void write_real(std::string& out, float v) {
  char buf[48];
  // Six decimals bound the precision: 100 prints as 100.000000, then loses its zeros to "100." and
  // its dot to "100". The dot stops the loop, so zeros of the integer part stay, and a positive
  // value below 0.0000005 prints as 0.
  std::snprintf(buf, sizeof buf, "%.6f", double(v));
  std::string_view s(buf);
  // Trim trailing zeros so 12.5 reads as 12.5, and 3.0 as 3.
  while (s.size() > 1 && s.back() == '0') s.remove_suffix(1);
  if (!s.empty() && s.back() == '.') s.remove_suffix(1);
  out += s;
}

void write_object(std::string& out, const Object& o, int depth);

void write_dictionary(std::string& out, const Dictionary& d, int depth) {
  out += "<<";
  for (const auto& [key, value] : d.entries) {
    write_name(out, key);
    out += ' ';
    write_object(out, value, depth + 1);
  }
  out += ">>";
}

void write_object(std::string& out, const Object& o, int depth) {
  // Past 32 levels of nesting the value is written as null, which bounds the recursion.
  if (depth > 32) {
    out += "null";
    return;
  }
  switch (o.kind()) {
    case ObjectKind::Null: out += "null"; break;
    case ObjectKind::Boolean: out += std::get<bool>(o.value) ? "true" : "false"; break;
    case ObjectKind::Integer: out += std::to_string(std::get<int64_t>(o.value)); break;
    case ObjectKind::Real: write_real(out, std::get<float>(o.value)); break;
    case ObjectKind::Name: write_name(out, std::get<Name>(o.value).bytes); break;
    case ObjectKind::String: write_string(out, std::get<String>(o.value).bytes); break;
    case ObjectKind::Array: {
      out += '[';
      bool first = true;
      for (const auto& item : std::get<std::shared_ptr<const Array>>(o.value)->items) {
        if (!first) out += ' ';
        first = false;
        write_object(out, item, depth + 1);
      }
      out += ']';
      break;
    }
    case ObjectKind::Dictionary:
      // The current depth is passed on, since write_dictionary adds one for each value.
      write_dictionary(out, *std::get<std::shared_ptr<const Dictionary>>(o.value), depth);
      break;
    case ObjectKind::Stream:
      // A stream is written as its dictionary and the keyword only; its bytes are left out.
      write_dictionary(out, std::get<std::shared_ptr<const Stream>>(o.value)->dict, depth);
      out += " stream";
      break;
    case ObjectKind::Reference: {
      auto id = std::get<ObjectId>(o.value);
      out += std::to_string(id.number) + ' ' + std::to_string(id.generation) + " R";
      break;
    }
  }
}

}  // namespace

std::string object_to_pdf_text(const Object& object) {
  std::string out;
  write_object(out, object, 0);
  return out;
}

const Dictionary* as_dict(const Object* o) {
  if (!o || o->kind() != ObjectKind::Dictionary) return nullptr;
  return std::get<std::shared_ptr<const Dictionary>>(o->value).get();
}

const Array* as_array(const Object* o) {
  if (!o || o->kind() != ObjectKind::Array) return nullptr;
  return std::get<std::shared_ptr<const Array>>(o->value).get();
}

const Stream* as_stream(const Object* o) {
  if (!o || o->kind() != ObjectKind::Stream) return nullptr;
  return std::get<std::shared_ptr<const Stream>>(o->value).get();
}

std::optional<std::string_view> as_name(const Object* o) {
  if (!o || o->kind() != ObjectKind::Name) return std::nullopt;
  return std::string_view(std::get<Name>(o->value).bytes);
}

std::optional<std::string_view> as_string(const Object* o) {
  if (!o || o->kind() != ObjectKind::String) return std::nullopt;
  return std::string_view(std::get<String>(o->value).bytes);
}

std::optional<int64_t> as_integer(const Object* o) {
  if (!o || o->kind() != ObjectKind::Integer) return std::nullopt;
  return std::get<int64_t>(o->value);
}

float number_of(const Object* o) {
  if (!o) return 0;
  // Integers are converted to float, so values above 2^24 lose precision; anything that is not a
  // number, null included, gives 0.
  if (o->kind() == ObjectKind::Integer) return float(std::get<int64_t>(o->value));
  if (o->kind() == ObjectKind::Real) return std::get<float>(o->value);
  return 0;
}

bool is_number(const Object* o) {
  return o && (o->kind() == ObjectKind::Integer || o->kind() == ObjectKind::Real);
}

}  // namespace quirelle
