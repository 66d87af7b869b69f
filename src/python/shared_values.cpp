/*
 * Keeps one Python str per distinct text and one bytes object per place in the document, and hands
 * out a new reference to the cached object on each request. The destructor releases the references
 * the maps hold.
 */
#include "python/shared_values.h"

namespace quirelle::python {

SharedValues::~SharedValues() {
  for (auto& [text, object] : strings) Py_DECREF(object);
  for (auto& [place, object] : bytes) Py_DECREF(object);
}

PyObject* shared_str(SharedValues& shared, std::string_view text) {
  auto [it, inserted] = shared.strings.try_emplace(std::string(text), nullptr);
  if (inserted) {
    try {
      it->second = to_str(text);
    } catch (...) {
      // A failed conversion leaves a null placeholder, which is erased so the destructor never
      // decrefs null.
      shared.strings.erase(it);
      throw;
    }
  }
  Py_INCREF(it->second);
  return it->second;
}

PyObject* shared_bytes(SharedValues& shared, std::string_view data) {
  // The key is start address and length, not content: equal bytes at two places become two
  // objects, and one start with two lengths also gives two.
  auto [it, inserted] = shared.bytes.try_emplace({data.data(), data.size()}, nullptr);
  if (inserted) {
    try {
      it->second = to_bytes(data);
    } catch (...) {
      shared.bytes.erase(it);
      throw;
    }
  }
  Py_INCREF(it->second);
  return it->second;
}

}  // namespace quirelle::python
