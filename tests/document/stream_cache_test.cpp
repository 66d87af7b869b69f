/*
 * Tests StreamCache, which holds decoded streams and lexed page operations for one call. Two pages
 * that name the same content object share one decoding. A stream too large to keep is remembered
 * only by its decoded size, and a stream that fails to decode is remembered as failed. Lexed
 * operations are reused only when keeps_lexed_pages is set and they fit within
 * max_cached_operation_bytes. The zlib helper and the two-page document supply the shared input.
 */
#include "document/stream_cache.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "document/page_access.h"
#include "document/page_operations.h"
#include "document/access.h"
#include "document/stream_filters.h"
#include "support/test_document.h"

namespace quirelle {
namespace {

using namespace test;

constexpr uint32_t shared_content = 5;

// compressBound sizes the buffer for the worst case, and compress2 writes the real length back
// into size, which the resize then trims to.
std::string deflate(const std::string& data) {
  uLongf size = compressBound(uLong(data.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
            uLong(data.size()), Z_BEST_SPEED);
  out.resize(size);
  return out;
}

// Pages 1 and 2 both name object 5, page 1 twice.
Document two_pages_sharing(Object content) {
  Document doc;
  put(doc, shared_content, std::move(content));
  put(doc, 1, dict({{"Contents", array({ref(shared_content), ref(shared_content)})}}));
  put(doc, 2, dict({{"Contents", ref(shared_content)}}));
  return doc;
}

// Returns the stream held by object (number, 0). The tests call it only for object 5, which each
// of them makes a stream.
const Stream& stream_of(const Document& doc, uint32_t number) {
  return *as_stream(object_by_id(doc, ObjectId{number, 0}));
}

TEST(stream_cache_test, pages_naming_one_stream_share_one_decoding) {
  Document doc = two_pages_sharing(stream({{"Filter", name("FlateDecode")}}, deflate("BT (x) Tj ET")));
  StreamCache cache;
  // Page 1 names object 5 twice, so its bytes are the decoded text twice, joined by one newline.
  EXPECT_EQ(*page_content_bytes(doc, ObjectId{1, 0}, &cache).value, "BT (x) Tj ET\nBT (x) Tj ET");
  EXPECT_EQ(*page_content_bytes(doc, ObjectId{2, 0}, &cache).value, "BT (x) Tj ET");
  // There are three references over two pages and two calls, but only one decoded entry.
  ASSERT_EQ(cache.streams.size(), 1u);
  auto first = cached_decoded_stream(cache, doc, stream_of(doc, shared_content));
  auto again = cached_decoded_stream(cache, doc, stream_of(doc, shared_content));
  // Equal pointers show that both lookups return the same kept buffer, not two decodings.
  EXPECT_EQ(first.value->get(), again.value->get());
}

TEST(stream_cache_test, a_stream_too_large_to_keep_is_remembered_by_size) {
  // 70 MB, named twice by page 1: within the decode bound, too large to
  // keep. Four of it exceed the bound.
  const size_t size = size_t(70) << 20;
  Document doc = two_pages_sharing(stream({{"Filter", name("FlateDecode")}}, deflate(std::string(size, ' '))));
  put(doc, 3, dict({{"Contents", array({ref(5), ref(5), ref(5), ref(5)})}}));
  StreamCache cache;
  auto page = page_content_bytes(doc, ObjectId{1, 0}, &cache);
  ASSERT_TRUE(page.ok());
  EXPECT_EQ(page.value->size(), 2 * size + 1);
  EXPECT_EQ(cache.bytes_kept, 0u);
  EXPECT_EQ(known_decoded_size(cache, stream_of(doc, shared_content)), size);
  EXPECT_EQ(page_content_bytes(doc, ObjectId{3, 0}, &cache).error, output_limit_error);
}

// No decoder handles this filter here, so the page fails. The size lookup and a direct cached
// lookup both then report failure instead of a value.
TEST(stream_cache_test, failures_are_remembered) {
  Document doc = two_pages_sharing(stream({{"Filter", name("JBIG2Decode")}}, "data"));
  StreamCache cache;
  EXPECT_FALSE(page_content_bytes(doc, ObjectId{1, 0}, &cache).ok());
  EXPECT_FALSE(known_decoded_size(cache, stream_of(doc, shared_content)));
  EXPECT_FALSE(cached_decoded_stream(cache, doc, stream_of(doc, shared_content)).ok());
}

// The walkers of one page (text, OCR, images, paths) share one lexing of
// its content within a call; without a cache each call lexes its own, and a
// page whose operations exceed what the cache keeps is lexed again.
TEST(stream_cache_test, a_page_is_lexed_once_per_call) {
  // The text is 22 bytes and lexes to four operations (BT, Tf, Tj, ET). Page 1 names it twice,
  // which gives 8 operations over 2 * 22 + 1 = 45 bytes.
  Document doc = two_pages_sharing(stream({}, "BT /F1 12 Tf (x) Tj ET"));
  StreamCache not_keeping;
  // Without keeps_lexed_pages, each call lexes anew and stores nothing.
  EXPECT_NE(page_operations(doc, ObjectId{1, 0}, &not_keeping).value->get(),
            page_operations(doc, ObjectId{1, 0}, &not_keeping).value->get());
  EXPECT_TRUE(not_keeping.lexed_pages.empty());
  StreamCache cache;
  cache.keeps_lexed_pages = true;
  auto first = page_operations(doc, ObjectId{1, 0}, &cache);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ((*first.value)->ops.ops.size(), 8u);
  EXPECT_EQ((*first.value)->content_bytes, 2 * 22 + 1u);
  EXPECT_EQ(page_operations(doc, ObjectId{1, 0}, &cache).value->get(), first.value->get());
  // Page 2 names the same stream but is a different page, so it gets its own lexing. A call with
  // no cache never returns the kept one.
  EXPECT_NE(page_operations(doc, ObjectId{2, 0}, &cache).value->get(), first.value->get());
  EXPECT_NE(page_operations(doc, ObjectId{1, 0}).value->get(), first.value->get());

  std::string many;
  // Each "1 q" line is one operand and one operator, so the page holds max_stream_items items in
  // all. That is too large to keep, so the second call lexes again and only pages 1 and 2 stay
  // cached.
  for (size_t i = 0; i < max_stream_items / 2; ++i) many += "1 q\n";
  put(doc, 3, dict({{"Contents", ref(6)}}));
  put(doc, 6, stream({}, many));
  auto large = page_operations(doc, ObjectId{3, 0}, &cache);  // 2^21 operations and as many operands
  ASSERT_TRUE(large.ok());
  EXPECT_NE(page_operations(doc, ObjectId{3, 0}, &cache).value->get(), large.value->get());
  EXPECT_EQ(cache.lexed_pages.size(), 2u);
  EXPECT_LE(cache.lexed_bytes_kept, max_cached_operation_bytes);

  // A page whose content fails to decode leaves no lexed entry behind.
  Document broken = two_pages_sharing(stream({{"Filter", name("JBIG2Decode")}}, "data"));
  StreamCache other;
  other.keeps_lexed_pages = true;
  EXPECT_FALSE(page_operations(broken, ObjectId{1, 0}, &other).ok());
  EXPECT_TRUE(other.lexed_pages.empty());
}

}  // namespace
}  // namespace quirelle
