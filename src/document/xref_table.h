#pragma once
// Classic cross-reference tables: "xref", subsections of fixed rows, then
// "trailer" and its dictionary.

#include <optional>
#include <string_view>

#include "document/xref_entry.h"

namespace quirelle {

// The section whose "xref" keyword is at `pos` (after white space), its rows
// given to `rows`; absent when it is not a readable table. Offsets are as
// written, relative to the header. Rows are read as tokens, so rows of 19
// or 21 bytes read as well. Once `rows` wants no more, the rest are only
// checked on the way to the trailer.
std::optional<XrefSection> parse_xref_table(std::string_view file, size_t pos, const XrefRowSink& rows);

}  // namespace quirelle
