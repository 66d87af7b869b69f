#pragma once
// The system's own immutable object model. Our loader parses objects into
// it on first use; for encrypted files qpdf's object graph is converted into
// it once at load time, because qpdf may not be used from several threads,
// even for reads. These records may.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "document/bytes.h"

namespace quirelle {

struct ObjectId {
  uint32_t number = 0;
  uint16_t generation = 0;
  friend bool operator==(const ObjectId& a, const ObjectId& b) {
    return a.number == b.number && a.generation == b.generation;
  }
};

inline uint64_t object_key(ObjectId id) { return (uint64_t(id.number) << 16) | id.generation; }

enum class ObjectKind : uint8_t {
  Null, Boolean, Integer, Real, Name, String, Array, Dictionary, Stream, Reference
};

struct Object;
struct Array;
struct Dictionary;
struct Stream;

// Name bytes without the leading solidus, #xx escapes already decoded.
struct Name {
  std::string bytes;
};
struct String {
  Bytes bytes;
};
struct Null {};

struct Object {
  // The alternatives are listed in ObjectKind order.
  std::variant<Null, bool, int64_t, float, Name, String, std::shared_ptr<const Array>,
               std::shared_ptr<const Dictionary>, std::shared_ptr<const Stream>, ObjectId>
      value;

  ObjectKind kind() const { return ObjectKind(value.index()); }
  bool is(ObjectKind k) const { return kind() == k; }
};

struct Array {
  std::vector<Object> items;
};

// Entries sorted by key bytes, one per key, so lookups are binary searches.
struct Dictionary {
  std::vector<std::pair<std::string, Object>> entries;

  const Object* find(std::string_view key) const;
  bool contains(std::string_view key) const { return find(key) != nullptr; }
};

// Sorts entries and keeps the first of duplicated keys.
void finish_dictionary(Dictionary& dict);
// Sorts entries and keeps the last of duplicated keys, as a file's own
// dictionaries are read: a later entry overrides an earlier one.
void finish_parsed_dictionary(Dictionary& dict);

// Stream data is kept as stored in the file: decrypted, still filtered.
// Unencrypted data is a view into the file bytes.
struct Stream {
  Dictionary dict;
  Bytes data;
};

inline Object make_null() { return Object{Null{}}; }
inline Object make_integer(int64_t v) { return Object{v}; }
inline Object make_real(float v) { return Object{v}; }
inline Object make_name(std::string bytes) { return Object{Name{std::move(bytes)}}; }
inline Object make_string(Bytes bytes) { return Object{String{std::move(bytes)}}; }
inline Object make_reference(ObjectId id) { return Object{id}; }
Object make_array(std::vector<Object> items);
Object make_dictionary(Dictionary dict);
Object make_stream(Dictionary dict, Bytes data);

// The value of an object of the kind named, or absent (null, nullopt) for
// any other kind and for a null pointer. References are not followed.
const Dictionary* as_dict(const Object* object);
const Array* as_array(const Object* object);
const Stream* as_stream(const Object* object);
std::optional<std::string_view> as_name(const Object* object);
std::optional<std::string_view> as_string(const Object* object);
std::optional<int64_t> as_integer(const Object* object);

// Integer or Real as a float, 0 for anything else (absent included).
float number_of(const Object* object);
bool is_number(const Object* object);

// The object in PDF syntax, as a diagnostic writes it.
std::string object_to_pdf_text(const Object& object);

}  // namespace quirelle
