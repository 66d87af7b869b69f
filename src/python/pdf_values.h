#pragma once
// PDF values handed through to Python as they are, such as the decode
// parameters of an image's filters.

#include <unordered_map>

#include "document/document.h"
#include "python/python_api.h"

namespace quirelle::python {

// Streams already decoded for a report, each one Python bytes object: a
// parameter stream that every page names (JBIG2 globals) is decoded once.
struct DecodedStreamValues {
  DecodedStreamValues() = default;
  DecodedStreamValues(const DecodedStreamValues&) = delete;
  DecodedStreamValues& operator=(const DecodedStreamValues&) = delete;
  ~DecodedStreamValues();

  std::unordered_map<const Stream*, PyObject*> bytes;  // None when it cannot be decoded
};

// null -> None, boolean -> bool, numbers -> int or float, name -> str,
// string -> bytes, array -> list, dictionary -> dict with str keys, stream
// -> its decoded bytes (None when it cannot be decoded). References are
// followed. Deeper or longer values than a parameter object ever is are cut:
// past max_value_depth a value is None, past max_value_items the rest of a
// container is left out.
inline constexpr int max_value_depth = 4;
inline constexpr size_t max_value_items = 64;

PyObject* pdf_value(const Document& doc, const Object& object, DecodedStreamValues& streams);

}  // namespace quirelle::python
