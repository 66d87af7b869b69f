#pragma once
// One Python object per distinct value of a report. A report repeats the
// same names, URIs and image bytes for every page that names one object;
// sharing the objects keeps the result in proportion to the file.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "python/python_api.h"

namespace quirelle::python {

struct SharedValues {
  SharedValues() = default;
  SharedValues(const SharedValues&) = delete;
  SharedValues& operator=(const SharedValues&) = delete;
  ~SharedValues();

  std::unordered_map<std::string, PyObject*> strings;
  // Bytes by where they sit in the document: equal places are one stream.
  std::map<std::pair<const char*, size_t>, PyObject*> bytes;
};

// New references to the shared object for the value.
PyObject* shared_str(SharedValues& shared, std::string_view text);
PyObject* shared_bytes(SharedValues& shared, std::string_view data);

}  // namespace quirelle::python
