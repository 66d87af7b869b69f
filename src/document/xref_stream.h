#pragma once
// Cross-reference streams: rows of binary fields, their widths in W, the
// object numbers they cover in Index.

#include <optional>

#include "document/xref_entry.h"

namespace quirelle {

// The section held by a cross-reference stream, its rows given to `rows`
// until it wants no more; its dictionary becomes the trailer. Absent when
// the stream cannot be decoded or its W is unusable.
std::optional<XrefSection> parse_xref_stream(const Stream& stream, const XrefRowSink& rows);

}  // namespace quirelle
