/*
 * Decodes each stream at most once per cache and hands out the decoded bytes as shared pointers.
 * entry_of finds or makes the stream's entry under the mutex. std::call_once runs fill for the
 * first caller; fill records the failure or the size, and either keeps the bytes (counted in
 * bytes_kept) or stores only a weak reference. Later callers reuse kept or still-held bytes, or
 * decode again. The ready flag lets known_decoded_size read an entry without waiting on call_once.
 */
#include "document/stream_cache.h"

#include "document/access.h"
#include "document/stream_filters.h"

namespace quirelle {
namespace {

std::shared_ptr<CachedStream> entry_of(StreamCache& cache, const Stream& stream) {
  std::lock_guard lock(cache.mutex);
  // Keyed by the Stream's address; operator[] inserts a null pointer for a new stream, which is
  // replaced below.
  auto& entry = cache.streams[&stream];
  if (!entry) entry = std::make_shared<CachedStream>();
  return entry;
}

// The entry is filled once, by the first thread that asks; others asking
// meanwhile wait for it. Returns the decoding it made, if any.
std::shared_ptr<const std::string> fill(StreamCache& cache, CachedStream& entry, const Document& doc,
                                        const Stream& stream) {
  std::shared_ptr<const std::string> data;
  auto decoded = decoded_stream(doc, stream);
  if (!decoded.ok()) {
    entry.failed = true;
    entry.error = std::move(decoded.error);
  } else {
    entry.size = decoded.value->size();
    data = std::make_shared<const std::string>(std::move(*decoded.value));
    std::lock_guard lock(cache.mutex);
    // With 60 MiB already kept, a 5 MiB stream would make 65 MiB, over the 64 MiB bound, so it
    // goes to `recent` and is dropped once every holder releases it.
    if (cache.bytes_kept + entry.size <= max_cached_stream_bytes) {
      cache.bytes_kept += entry.size;
      entry.kept = data;
    } else {
      entry.recent = data;
    }
  }
  // The release pairs with the acquire in known_decoded_size, so a reader that sees true also sees
  // failed, error and size.
  entry.ready.store(true, std::memory_order_release);
  return data;
}

std::shared_ptr<const std::string> held_elsewhere(StreamCache& cache, CachedStream& entry) {
  std::lock_guard lock(cache.mutex);
  return entry.recent.lock();
}

}  // namespace

Outcome<std::shared_ptr<const std::string>> cached_decoded_stream(StreamCache& cache, const Document& doc,
                                                                  const Stream& stream) {
  using Result = Outcome<std::shared_ptr<const std::string>>;
  auto entry = entry_of(cache, stream);
  std::shared_ptr<const std::string> fresh;
  std::call_once(entry->decoded, [&] { fresh = fill(cache, *entry, doc, stream); });
  if (entry->failed) return Result::failure(entry->error);
  if (entry->kept) return Result::success(entry->kept);
  // The thread that ran fill returns its own decoding, even when only a weak reference was stored.
  if (fresh) return Result::success(std::move(fresh));
  if (auto held = held_elsewhere(cache, *entry)) return Result::success(std::move(held));
  // The large decoding was released by all holders, so it is decoded again; the new copy replaces
  // `recent` and is not counted in bytes_kept.
  auto again = decoded_stream(doc, stream);
  if (!again.ok()) return Result::failure(std::move(again.error));
  auto data = std::make_shared<const std::string>(std::move(*again.value));
  std::lock_guard lock(cache.mutex);
  entry->recent = data;
  return Result::success(std::move(data));
}

std::optional<size_t> known_decoded_size(StreamCache& cache, const Stream& stream) {
  std::shared_ptr<CachedStream> entry;
  {
    std::lock_guard lock(cache.mutex);
    auto it = cache.streams.find(&stream);
    if (it == cache.streams.end()) return std::nullopt;
    entry = it->second;
  }
  // A stream still being decoded by another thread has no size yet.
  if (!entry->ready.load(std::memory_order_acquire) || entry->failed) return std::nullopt;
  return entry->size;
}

}  // namespace quirelle
