#pragma once
// A page's content lexed into operations once per call: the walkers of one
// page (its text, OCR, images and paths) all read the same operations.

#include <cstddef>
#include <memory>

#include "document/content_operations.h"
#include "document/document.h"
#include "document/outcome.h"
#include "document/stream_cache.h"

namespace quirelle {

struct PageOperations {
  Operations ops;
  size_t content_bytes = 0;  // of the decoded content they were lexed from
};

// Lexed pages are kept for the call up to this many bytes in all (operations
// and operands at their size in memory, not counting what an operand holds
// beyond it); a page past that is lexed again by each walker that reads it.
inline constexpr size_t max_cached_operation_bytes = size_t(64) << 20;

// The operations of the page's content (page_content_bytes, lexed). With
// `streams` that keep lexed pages, a page lexed before for the same call is
// not lexed again. Fails as page_content_bytes does.
Outcome<std::shared_ptr<const PageOperations>> page_operations(const Document& doc, ObjectId page,
                                                               StreamCache* streams = nullptr);

}  // namespace quirelle
