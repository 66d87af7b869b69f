#pragma once
// qpdf decodes cross-reference streams and object streams itself while it
// loads a file, with decoders that know no output bound: a few kilobytes of
// nested deflate would take gigabytes before the document model sees them.
// Our own decoders, which stop at max_decoded_stream_bytes, replace qpdf's
// for every filter that can expand its input.

#include <cstddef>

namespace quirelle {

// Registers the bounded decoders with qpdf. Safe to call any number of times
// and from any thread; the first call does the work.
void use_bounded_qpdf_decoders();

// How many streams the bounded decoders have refused on this thread since
// it started (decoded output over the bound). Only grows; a loader compares
// the count before and after to learn whether data was refused.
size_t qpdf_decodes_refused();

}  // namespace quirelle
