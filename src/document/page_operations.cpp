/*
 * Lexes a page's content into operations. When the StreamCache keeps lexed pages, the result is
 * stored per page key under the cache's mutex so that later walkers share it. The lock is held
 * only for the lookup and the insert, not during decoding or lexing.
 */
#include "document/page_operations.h"

#include <mutex>

#include "document/page_access.h"

namespace quirelle {
namespace {

size_t held_bytes(const Operations& ops) {
  return ops.ops.capacity() * sizeof(Operation) + ops.operands.capacity() * sizeof(Object);
}

}  // namespace

Outcome<std::shared_ptr<const PageOperations>> page_operations(const Document& doc, ObjectId page,
                                                               StreamCache* streams) {
  using Result = Outcome<std::shared_ptr<const PageOperations>>;
  const uint64_t key = object_key(page);
  StreamCache* const kept = streams && streams->keeps_lexed_pages ? streams : nullptr;
  if (kept) {
    std::lock_guard lock(kept->mutex);
    if (auto it = kept->lexed_pages.find(key); it != kept->lexed_pages.end()) return Result::success(it->second);
  }
  auto content = page_content_bytes(doc, page, streams);
  if (!content.ok()) return Result::failure(std::move(content.error));
  auto lexed = std::make_shared<PageOperations>();
  lexed->ops = decode_operations(*content.value);
  lexed->content_bytes = content.value->size();
  if (kept) {
    const size_t size = held_bytes(lexed->ops);
    std::lock_guard lock(kept->mutex);
    // Compares against what is left rather than adding, so the sum cannot overflow. Example: with
    // 60 MiB kept, a 5 MiB page exceeds the 4 MiB left and is returned without being stored.
    if (size <= max_cached_operation_bytes - kept->lexed_bytes_kept) {
      // Two walkers that lexed the page at once keep the first lexing.
      auto [it, inserted] = kept->lexed_pages.try_emplace(key, lexed);
      if (inserted) kept->lexed_bytes_kept += size;
      return Result::success(it->second);
    }
  }
  return Result::success(std::move(lexed));
}

}  // namespace quirelle
