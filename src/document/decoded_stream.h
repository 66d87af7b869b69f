#pragma once
// A stream's data after the filters its dictionary names. The decoders
// (stream_filters.h) see only bytes; the filter names and their parameters,
// which may be indirect, are read through a resolver, so the loader decodes
// cross-reference and object streams before any document exists.

#include <string>

#include "document/object.h"
#include "document/object_resolver.h"
#include "document/outcome.h"

namespace quirelle {

// The stream's data after every filter of its Filter entry, in order.
// Image-only filters (DCT, JPX, JBIG2, CCITT) are not supported.
Outcome<std::string> decoded_stream(const Stream& stream, const ObjectResolver& resolve);

}  // namespace quirelle
