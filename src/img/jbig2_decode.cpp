/*
 * Decodes a JBIG2 stream, with optional global segments, into a 1-bit bitmap using jbig2dec. All
 * of the library's memory goes through a size-tagged allocator that draws from one byte budget.
 * The globals are read in their own context, which becomes the global context for the page
 * context. The decoded page is copied row by row into a packed bitmap with its bits inverted.
 */
#include "img/jbig2_decode.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <jbig2.h>
}

namespace quirelle {
namespace {

// jbig2dec takes its memory through this allocator, which refuses once the
// budget is spent: a segment header can declare a region of gigapixels.
struct BoundedAllocator {
  // base must stay the first member, because the callbacks cast the Jbig2Allocator pointer back to
  // the whole struct.
  Jbig2Allocator base;
  // Bytes still grantable; the 16-byte headers are not counted against it.
  size_t left;
};

// Each block carries its size in front, so frees and reallocations can
// give the budget back.
constexpr size_t header_bytes = 16;

// Refuses a request over the budget, or one whose header would overflow size_t. The size is stored
// in the block's first bytes, and a pointer past the header is returned.
void* bounded_alloc(Jbig2Allocator* allocator, size_t size) {
  auto* bounded = reinterpret_cast<BoundedAllocator*>(allocator);
  if (size > bounded->left || size > SIZE_MAX - header_bytes) return nullptr;
  auto* block = static_cast<unsigned char*>(std::malloc(size + header_bytes));
  if (!block) return nullptr;
  std::memcpy(block, &size, sizeof size);
  bounded->left -= size;
  return block + header_bytes;
}

void bounded_free(Jbig2Allocator* allocator, void* p) {
  if (!p) return;
  auto* block = static_cast<unsigned char*>(p) - header_bytes;
  size_t size;
  std::memcpy(&size, block, sizeof size);
  // Reading the stored size gives the exact bytes back to the budget.
  reinterpret_cast<BoundedAllocator*>(allocator)->left += size;
  std::free(block);
}

void* bounded_realloc(Jbig2Allocator* allocator, void* p, size_t size) {
  if (!p) return bounded_alloc(allocator, size);
  auto* bounded = reinterpret_cast<BoundedAllocator*>(allocator);
  auto* block = static_cast<unsigned char*>(p) - header_bytes;
  size_t old;
  std::memcpy(&old, block, sizeof old);
  // Only growth is checked against the budget; shrinking always passes this check.
  if (size > old && size - old > bounded->left) return nullptr;
  if (size > SIZE_MAX - header_bytes) return nullptr;
  auto* grown = static_cast<unsigned char*>(std::realloc(block, size + header_bytes));
  if (!grown) return nullptr;
  std::memcpy(grown, &size, sizeof size);
  // Growth was checked above, so this never wraps: with 100 left, an old size of 40 and a new size
  // of 90, 50 remain.
  bounded->left = bounded->left + old - size;
  return grown + header_bytes;
}

void ignore_message(void*, const char*, Jbig2Severity, uint32_t) {}

Jbig2Ctx* new_context(BoundedAllocator& allocator, Jbig2GlobalCtx* globals) {
  return jbig2_ctx_new(&allocator.base, JBIG2_OPTIONS_EMBEDDED, globals, ignore_message, nullptr);
}

}  // namespace

std::optional<Bitmap> decode_jbig2(std::string_view data, std::string_view globals, size_t memory_limit) {
  // One budget covers the globals and the page context together.
  BoundedAllocator allocator{{bounded_alloc, bounded_free, bounded_realloc}, memory_limit};
  Jbig2GlobalCtx* global_ctx = nullptr;
  if (!globals.empty()) {
    Jbig2Ctx* reader = new_context(allocator, nullptr);
    if (!reader) return std::nullopt;
    jbig2_data_in(reader, reinterpret_cast<const unsigned char*>(globals.data()), globals.size());
    // The reader context is not freed here; jbig2_make_global_ctx takes it over.
    global_ctx = jbig2_make_global_ctx(reader);  // takes the reader over
  }
  std::optional<Bitmap> result;
  if (Jbig2Ctx* ctx = new_context(allocator, global_ctx)) {
    jbig2_data_in(ctx, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    // A stream cut short, or one without an end-of-page segment, still
    // shows what it decoded.
    Jbig2Image* page = jbig2_page_out(ctx);
    // jbig2_complete_page returns 0 on success, after which the page can be taken out.
    if (!page && jbig2_complete_page(ctx) == 0) page = jbig2_page_out(ctx);
    // Rejects an empty page, and a page still at the all-ones height that JBIG2 uses while the
    // height is unknown.
    if (page && page->width > 0 && page->height > 0 && page->height != 0xffffffffu) {
      Bitmap bitmap{page->width, page->height, {}};
      const size_t row_bytes = (size_t(page->width) + 7) / 8;
      try {
        bitmap.rows.resize(row_bytes * page->height);
        for (uint32_t y = 0; y < page->height; ++y) {
          const uint8_t* src = page->data + size_t(y) * page->stride;
          char* dst = bitmap.rows.data() + size_t(y) * row_bytes;
          // Rows are repacked to (width + 7) / 8 bytes, dropping the library's stride. Every bit
          // is inverted, padding bits included.
          for (size_t x = 0; x < row_bytes; ++x) dst[x] = char(~src[x]);
        }
        result = std::move(bitmap);
      } catch (const std::bad_alloc&) {
        // When the packed copy cannot be allocated, nullopt is returned.
        result.reset();
      }
    }
    if (page) jbig2_release_page(ctx, page);
    jbig2_ctx_free(ctx);
  }
  // Freed only after the page context, which was built on it.
  if (global_ctx) jbig2_global_ctx_free(global_ctx);
  return result;
}

}  // namespace quirelle
