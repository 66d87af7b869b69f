/*
 * Turns a parsed PDF object into Python values for reports. pdf_value starts value_at at depth
 * zero, which resolves references, maps each object kind to its Python counterpart and recurses
 * through arrays and dictionaries within the depth and item caps. Streams go through stream_value,
 * which caches each decoded stream as one Python object in the caller's DecodedStreamValues, so a
 * stream reached from many places is decoded once and each caller gets its own new reference. The
 * cache's destructor drops the references the map holds.
 */
#include "python/pdf_values.h"

#include "document/access.h"
#include "document/stream_filters.h"

namespace quirelle::python {
namespace {

PyObject* none() {
  Py_INCREF(Py_None);
  return Py_None;
}

// The cache is keyed by the Stream's address, so references that resolve to one stream share one
// entry. try_emplace first stores a null placeholder; if decoding or conversion throws, that entry
// is erased before rethrowing, since the destructor would otherwise Py_DECREF a null pointer.
PyObject* stream_value(const Document& doc, const Stream& stream, DecodedStreamValues& streams) {
  auto [cached, inserted] = streams.bytes.try_emplace(&stream, nullptr);
  if (inserted) {
    try {
      auto decoded = decoded_stream(doc, stream);
      // A stream that cannot be decoded is cached as None, so later lookups also give None without
      // trying again.
      cached->second = decoded.ok() ? to_bytes(*decoded.value) : none();
    } catch (...) {
      streams.bytes.erase(cached);
      throw;
    }
  }
  // The map keeps its own reference; this extra one belongs to the caller.
  Py_INCREF(cached->second);
  return cached->second;
}

PyObject* value_at(const Document& doc, const Object* object, int depth, DecodedStreamValues& streams) {
  object = resolve_object(doc, object);
  // The top object is at depth 0, so with max_value_depth 4 a container at depth 4 still converts
  // but its children, at depth 5, become None. An object that does not resolve also becomes None.
  if (!object || depth > max_value_depth) return none();
  switch (object->kind()) {
    case ObjectKind::Boolean: return to_bool(std::get<bool>(object->value));
    case ObjectKind::Integer: return to_int(std::get<int64_t>(object->value));
    case ObjectKind::Real: return to_float(std::get<float>(object->value));
    case ObjectKind::Name: return to_str(*as_name(object));
    case ObjectKind::String: return to_bytes(*as_string(object));
    case ObjectKind::Array: {
      const Array& array = *as_array(object);
      Ref list(check(PyList_New(0)));
      // Items past max_value_items are dropped without notice: a 100-item array gives a 64-item
      // list.
      for (size_t i = 0; i < array.items.size() && i < max_value_items; ++i) {
        Ref item(value_at(doc, &array.items[i], depth + 1, streams));
        if (PyList_Append(list.p, item.p) < 0) throw PythonErrorSet{};
      }
      return list.release();
    }
    case ObjectKind::Dictionary: {
      const Dictionary& dict = *as_dict(object);
      Ref result(check(PyDict_New()));
      for (size_t i = 0; i < dict.entries.size() && i < max_value_items; ++i) {
        // PyDict_SetItem replaces an existing key, so when a dictionary repeats a key the later
        // entry wins.
        Ref key(to_str(dict.entries[i].first)), item(value_at(doc, &dict.entries[i].second, depth + 1, streams));
        if (PyDict_SetItem(result.p, key.p, item.p) < 0) throw PythonErrorSet{};
      }
      return result.release();
    }
    case ObjectKind::Stream: return stream_value(doc, *as_stream(object), streams);
    default: return none();
  }
}

}  // namespace

DecodedStreamValues::~DecodedStreamValues() {
  for (auto& [stream, object] : bytes) Py_DECREF(object);
}

PyObject* pdf_value(const Document& doc, const Object& object, DecodedStreamValues& streams) {
  return value_at(doc, &object, 0, streams);
}

}  // namespace quirelle::python
