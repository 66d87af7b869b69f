#pragma once
// Decoded streams shared by the pages of one call, so that a stream that
// many pages, or many Contents entries of one page, name is decoded once
// (and, for a call that walks each page twice, each page's content lexed
// once: page_operations.h).
// Decoded bytes are kept up to max_cached_stream_bytes in all; a stream past
// that is kept only while someone holds it, and otherwise only its decoded
// size (or its failure) is remembered, which is enough to refuse a page
// whose content exceeds the decode bound without decoding it again. Safe to
// use from any number of threads at once.

#include <atomic>
#include <cstdint>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "document/document.h"

namespace quirelle {

inline constexpr size_t max_cached_stream_bytes = size_t(64) << 20;

struct CachedStream {
  std::once_flag decoded;
  std::atomic<bool> ready{false};           // set once the four fields below are final
  bool failed = false;
  std::string error;                        // why it failed
  size_t size = 0;                          // decoded size, when it decoded
  std::shared_ptr<const std::string> kept;  // null when failed or too large to keep
  std::weak_ptr<const std::string> recent;  // a decoding too large to keep, guarded by the cache's mutex
};

struct PageOperations;

struct StreamCache {
  std::mutex mutex;  // guards these members and each entry's `recent`
  std::unordered_map<const Stream*, std::shared_ptr<CachedStream>> streams;
  size_t bytes_kept = 0;
  // Pages' content lexed (page_operations.h), by page object key: kept
  // only when the call walks each page twice (to_html reads the text of
  // every page, then its images and paths), since they cost memory.
  bool keeps_lexed_pages = false;
  std::unordered_map<uint64_t, std::shared_ptr<const PageOperations>> lexed_pages;
  size_t lexed_bytes_kept = 0;
};

// The stream's data after its filters, as decoded_stream gives it.
Outcome<std::shared_ptr<const std::string>> cached_decoded_stream(StreamCache& cache, const Document& doc,
                                                                  const Stream& stream);

// The decoded size of a stream decoded before without failure, if any.
std::optional<size_t> known_decoded_size(StreamCache& cache, const Stream& stream);

}  // namespace quirelle
