#pragma once
// Small, total accessors over the object model: every failure is "absent"
// (a null pointer or nullopt), never an exception.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "document/decoded_stream.h"
#include "document/document.h"

namespace quirelle {

using Matrix = std::array<float, 6>;  // a b c d e f
inline constexpr Matrix identity_matrix{1, 0, 0, 1, 0, 0};

const Object* resolve_object(const Document& doc, const Object* object);
Matrix matrix_of(const Array* array);
// m x n in the row-vector convention of the PDF standard.
Matrix concat_matrix(const Matrix& m, const Matrix& n);

// A dictionary entry with references followed.
const Object* resolved_entry(const Document& doc, const Dictionary& dict, std::string_view key);
const Dictionary* dict_entry(const Document& doc, const Dictionary& dict, std::string_view key);
const Array* array_entry(const Document& doc, const Dictionary& dict, std::string_view key);

// decoded_stream with the document's objects.
Outcome<std::string> decoded_stream(const Document& doc, const Stream& stream);

}  // namespace quirelle
