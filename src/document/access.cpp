/*
 * Reference-following accessors and matrix helpers over the document object model. dict_entry and
 * array_entry build on resolved_entry, which builds on resolve_object, so every typed entry lookup
 * follows references the same way. decoded_stream binds the document's object lookup for stream
 * decoding.
 */
#include "document/access.h"

namespace quirelle {

// Non-reference objects and null pass through unchanged. A reference whose id has no object yields
// null. Otherwise the target goes on to follow_reference.
const Object* resolve_object(const Document& doc, const Object* object) {
  if (!object || object->kind() != ObjectKind::Reference) return object;
  const Object* target = object_by_id(doc, std::get<ObjectId>(object->value));
  return target ? follow_reference(doc, *target) : nullptr;
}

// Missing items stay 0, so a null array gives an all-zero matrix, not identity.
Matrix matrix_of(const Array* array) {
  Matrix m{0, 0, 0, 0, 0, 0};
  if (!array) return m;
  for (size_t i = 0; i < 6 && i < array->items.size(); ++i) m[i] = number_of(&array->items[i]);
  return m;
}

// For example, m = {1,0,0,1,5,0} (translate by 5) and n = {2,0,0,2,0,0} (scale by 2) give
// {2,0,0,2,10,0}.
Matrix concat_matrix(const Matrix& m, const Matrix& n) {
  return {m[0] * n[0] + m[1] * n[2],        m[0] * n[1] + m[1] * n[3],
          m[2] * n[0] + m[3] * n[2],        m[2] * n[1] + m[3] * n[3],
          m[4] * n[0] + m[5] * n[2] + n[4], m[4] * n[1] + m[5] * n[3] + n[5]};
}

const Object* resolved_entry(const Document& doc, const Dictionary& dict, std::string_view key) {
  return resolve_object(doc, dict.find(key));
}

const Dictionary* dict_entry(const Document& doc, const Dictionary& dict, std::string_view key) {
  return as_dict(resolved_entry(doc, dict, key));
}

const Array* array_entry(const Document& doc, const Dictionary& dict, std::string_view key) {
  return as_array(resolved_entry(doc, dict, key));
}

Outcome<std::string> decoded_stream(const Document& doc, const Stream& stream) {
  return decoded_stream(stream, [&doc](ObjectId id) { return object_by_id(doc, id); });
}

}  // namespace quirelle
