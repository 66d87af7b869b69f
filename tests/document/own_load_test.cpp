/*
 * Builds small PDF files byte by byte with PdfFileBuilder and loads them through reader_load to
 * check what the file loader recovers: lazily parsed classic tables, incremental updates,
 * cross-reference and object streams, hybrid files, damaged or missing tables, odd page trees,
 * indirect values, borrowed string data, bad stream lengths, hostile nesting and concurrent first
 * reads. Most tests share the five fixture objects written by simple_objects and judge the result
 * through page_list and extract_text, where one shown string comes back as that string plus a line
 * feed.
 */
#include <gtest/gtest.h>

#include <thread>

#include "document/access.h"
#include "document/object_store.h"
#include "document/page_access.h"
#include "support/pdf_file_builder.h"
#include "text/debug_page.h"
#include "text/page_text.h"

namespace quirelle {
namespace {

using test::PdfFileBuilder;

// The fixtures reference each other by number: the catalog names Pages 2, whose only kid is page
// 3, whose Contents is 4 and whose font F1 is 5; tests that write their own objects keep these
// numbers so the links still hold.
const std::string catalog = "<< /Type /Catalog /Pages 2 0 R >>";
const std::string one_kid = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
                         "/Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>";
const std::string font = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";

std::string content(const std::string& text) { return "BT /F1 12 Tf 72 700 Td (" + text + ") Tj ET"; }

// Catalog, page tree, one page, its content and font: objects 1 to 5.
void simple_objects(PdfFileBuilder& b, const std::string& text = "Hello") {
  b.object(1, catalog);
  b.object(2, one_kid);
  b.object(3, page);
  b.stream(4, "", content(text));
  b.object(5, font);
}

// EXPECT rather than ASSERT lets the helper return a value; on failure the test is already marked
// failed and gets an empty Document, so later checks fail instead of touching a missing value.
Document load(const std::string& bytes) {
  auto doc = reader_load(bytes);
  EXPECT_TRUE(doc.ok()) << doc.error;
  return doc.ok() ? std::move(*doc.value) : Document{};
}

std::string text_of(const Document& doc) { return extract_text(doc); }

TEST(OwnLoad, ClassicTableObjectsParseOnFirstUse) {
  PdfFileBuilder b;
  simple_objects(b);
  // Object 6 is malformed and nothing refers to it, so the load only succeeds if table objects are
  // parsed when first asked for; the empty doc.objects shows nothing was parsed up front.
  b.object(6, "<< /Broken [ (never asked for");
  b.classic_table("/Root 1 0 R /Size 7");
  Document doc = load(b.bytes());
  ASSERT_TRUE(doc.store);
  EXPECT_TRUE(doc.objects.empty());
  ASSERT_EQ(page_list(doc).size(), 1u);
  EXPECT_EQ(text_of(doc), "Hello\n");
}

TEST(OwnLoad, IncrementalUpdatesTheNewestDefinitionWinsAndFreeRowsDelete) {
  PdfFileBuilder b;
  simple_objects(b, "Old");
  b.object(6, "(kept)");
  b.object(7, "(deleted later)");
  b.classic_table("/Root 1 0 R /Size 8");
  b.stream(4, "", content("New"));
  // The offset is taken before the update section is written, so the final startxref points at the
  // new table.
  size_t at = b.bytes().size();
  // Each table offset is zero-padded to ten digits, so an offset of 1234 becomes 0000001234; the 7
  // row marks object 7 free with generation 1, which must delete the earlier definition.
  b.raw("xref\n0 1\n0000000000 65535 f \n4 1\n" + std::string(10 - std::to_string(b.offset_of(4)).size(), '0') +
        std::to_string(b.offset_of(4)) + " 00000 n \n7 1\n0000000000 00001 f \n");
  // The text after the last "startxref" plus its line feed is the previous table's offset; the
  // "%%EOF" line that comes with it is a PDF comment, so the trailer still parses.
  b.raw("trailer\n<< /Root 1 0 R /Size 8 /Prev " + b.bytes().substr(b.bytes().rfind("startxref") + 10) + " >>\n");
  b.raw("startxref\n" + std::to_string(at) + "\n%%EOF\n");
  Document doc = load(b.bytes());
  EXPECT_EQ(text_of(doc), "New\n");
  EXPECT_TRUE(object_by_id(doc, {6, 0}));
  EXPECT_FALSE(object_by_id(doc, {7, 0}));
}

TEST(OwnLoad, CrossReferenceStreamAndObjectStream) {
  PdfFileBuilder b;
  auto [dict, data] = test::object_stream({{1, catalog}, {2, one_kid}, {3, page}, {5, font}});
  b.stream(10, dict, data);
  b.stream(4, "", content("Packed"));
  // Rows are number, type, then two fields: type 2 places an object in object stream 10 at the
  // given index, type 1 gives the byte offset of an uncompressed object.
  b.xref_stream(11, {{1, 2, 10, 0}, {2, 2, 10, 1}, {3, 2, 10, 2}, {5, 2, 10, 3},
                     {10, 1, b.offset_of(10), 0}, {4, 1, b.offset_of(4), 0}},
                "/Root 1 0 R");
  Document doc = load(b.bytes());
  ASSERT_EQ(page_list(doc).size(), 1u);
  EXPECT_EQ(text_of(doc), "Packed\n");
}

TEST(OwnLoad, HybridFileReadsTheHiddenStream) {
  PdfFileBuilder b;
  auto [dict, data] = test::object_stream({{5, font}});
  b.object(1, catalog);
  b.object(2, one_kid);
  b.object(3, page);
  b.stream(4, "", content("Hybrid"));
  b.stream(10, dict, data);
  // The returned offset of this stream goes only into /XRefStm, so object 5 can be reached only by
  // a reader that follows that key.
  size_t hidden = b.xref_stream(11, {{5, 2, 10, 0}}, "", false);
  // The table lists 5 as free, as hybrid writers do for compressed objects.
  b.classic_table("/Root 1 0 R /Size 12 /XRefStm " + std::to_string(hidden));
  Document doc = load(b.bytes());
  ASSERT_TRUE(dict_by_id(doc, {5, 0}));
  auto fonts = page_font_dicts(doc, page_list(doc).at(0));
  ASSERT_TRUE(fonts.ok());
  EXPECT_EQ(fonts.value->size(), 1u);
}

TEST(OwnLoad, HeaderAfterJunkCountsOffsetsFromTheHeader) {
  PdfFileBuilder b("junk before the header\n%PDF-1.4\n");
  simple_objects(b);
  b.classic_table("/Root 1 0 R /Size 6");
  EXPECT_EQ(text_of(load(b.bytes())), "Hello\n");
}

TEST(OwnLoad, BrokenTableIsRebuiltFromTheObjectsLastDefinitionWinning) {
  PdfFileBuilder b;
  simple_objects(b, "First");
  b.stream(4, "", content("Second"));
  // Without a table and with startxref far past the end, the loader has to rebuild from the "obj"
  // headers; object 4 is defined twice and the later "Second" must win.
  b.raw("trailer\n<< /Root 1 0 R >>\nstartxref\n999999\n%%EOF\n");
  EXPECT_EQ(text_of(load(b.bytes())), "Second\n");
}

TEST(OwnLoad, AnObjectTheTableMisplacesIsFoundInTheFile) {
  PdfFileBuilder b;
  simple_objects(b, "Found");
  b.classic_table("/Root 1 0 R /Size 6");
  std::string bytes = b.bytes();
  char row[16];
  // The buffer holds "\n4 1\n", ten digits and the terminator, 16 bytes; the row is found this way
  // because the builder writes each object as its own subsection.
  std::snprintf(row, sizeof row, "\n4 1\n%010zu", b.offset_of(4));
  // Skipping the five bytes of "\n4 1\n" overwrites only the offset, pointing object 4 at byte 9,
  // inside the header line, so the loader has to look for the object elsewhere in the file.
  bytes.replace(bytes.find(row) + 5, 10, "0000000009");  // into the header line
  EXPECT_EQ(text_of(load(bytes)), "Found\n");
}

TEST(OwnLoad, RecoveryFindsObjectStreamsAndTheRootOfADamagedXrefStream) {
  PdfFileBuilder b;
  auto [dict, data] = test::object_stream({{1, catalog}, {2, one_kid}, {3, page}, {5, font}});
  b.stream(10, dict, data);
  b.stream(4, "", content("Potato"));
  // The damaged cross-reference stream lists only object 1, so the rest, including the members of
  // object stream 10, must be found by scanning.
  b.xref_stream(11, {{1, 2, 10, 0}}, "/Root 1 0 R", false);
  b.raw("wwwwwwwwwwwwwwwwwwwwwwwwwww");  // no startxref: the end of the file is lost
  Document doc = load(b.bytes());
  ASSERT_EQ(page_list(doc).size(), 1u);
  EXPECT_EQ(text_of(doc), "Potato\n");
}

TEST(OwnLoad, LoopingPageTreeEndsTheWalkWithoutError) {
  PdfFileBuilder b;
  b.object(1, catalog);
  b.object(2, "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 2 >>");
  b.object(3, page);
  b.stream(4, "", content("Looped"));
  b.object(5, font);
  // Node 6 lists its own parent, itself and page 3: page 3 is reached once from node 2 and once
  // from node 6, giving two entries.
  b.object(6, "<< /Type /Pages /Parent 2 0 R /Kids [2 0 R 6 0 R 3 0 R] >>");
  b.classic_table("/Root 1 0 R /Size 7");
  Document doc = load(b.bytes());
  EXPECT_EQ(page_list(doc).size(), 2u);  // page 3 is listed twice, the loops are not entered
}

TEST(OwnLoad, PageTreeFiftyThousandLevelsDeepIsWalked) {
  PdfFileBuilder b;
  constexpr uint32_t levels = 50000, first_node = 10;
  b.object(1, "<< /Type /Catalog /Pages " + std::to_string(first_node) + " 0 R >>");
  for (uint32_t n = first_node; n < first_node + levels; ++n)
    b.object(n, "<< /Type /Pages /Kids [" + std::to_string(n + 1) + " 0 R] /Count 1 >>");
  b.object(first_node + levels, "<< /Type /Page /Contents 4 0 R >>");
  b.stream(4, "", "");
  // No /Size is given, so the loader cannot rely on it to know how many objects there are.
  b.classic_table("/Root 1 0 R");
  Document doc = load(b.bytes());
  ASSERT_EQ(page_list(doc).size(), 1u);
  // The only leaf is object 10 + 50000 = 50010.
  EXPECT_EQ(page_list(doc)[0].number, first_node + levels);
}

TEST(OwnLoad, FontGivenAsAReferenceToAReferenceIsReached) {
  PdfFileBuilder b;
  b.object(1, catalog);
  b.object(2, one_kid);
  b.object(3, "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 6 0 R >> >> /Contents 4 0 R >>");
  b.stream(4, "", content("Indirect"));
  b.object(5, font);
  // Object 6 holds only a reference to object 5, so the font is two references away from the
  // page's resources.
  b.object(6, "5 0 R");
  b.classic_table("/Root 1 0 R /Size 7");
  Document doc = load(b.bytes());
  // rfind with position 0 only matches at the start, making this a starts-with test.
  EXPECT_EQ(debug_page(doc, page_list(doc).at(0)).rfind("fonts=1", 0), 0u);
  EXPECT_EQ(text_of(doc), "Indirect\n");
}

TEST(OwnLoad, StreamDataAndStringsPointIntoTheFileBytes) {
  PdfFileBuilder b;
  simple_objects(b);
  // A plain string, one with the octal escape \051 for ")" that has to be decoded into new bytes,
  // and a hex string.
  b.object(6, "[(plain) (esc\\051aped) <4869>]");
  b.classic_table("/Root 1 0 R /Size 7");
  auto file = std::make_shared<const std::string>(b.bytes());
  auto loaded = reader_load(file);
  ASSERT_TRUE(loaded.ok());
  const Document& doc = *loaded.value;
  // True only when the view lies inside the loaded file buffer, that is when its bytes are not a
  // separate copy.
  auto inside = [&](std::string_view v) { return v.data() >= file->data() && v.data() + v.size() <= file->data() + file->size(); };
  const Stream* s = as_stream(object_by_id(doc, {4, 0}));
  ASSERT_TRUE(s);
  EXPECT_TRUE(inside(s->data));
  EXPECT_EQ(s->data, content("Hello"));
  const Array* strings = as_array(object_by_id(doc, {6, 0}));
  ASSERT_TRUE(strings && strings->items.size() == 3);
  EXPECT_TRUE(inside(*as_string(&strings->items[0])));
  EXPECT_EQ(*as_string(&strings->items[1]), "esc)aped");
  EXPECT_EQ(*as_string(&strings->items[2]), "Hi");
}

TEST(OwnLoad, WrongLengthRunsToEndstream) {
  PdfFileBuilder b;
  b.object(1, catalog);
  b.object(2, one_kid);
  b.object(3, page);
  // Length refers to object 9, whose 100000 runs past the end of the file, so the data has to be
  // read up to "endstream".
  b.object(4, "<< /Length 9 0 R >>\nstream\n" + content("Lengthless") + "\nendstream");
  b.object(5, font);
  b.object(9, "100000");
  b.classic_table("/Root 1 0 R /Size 10");
  EXPECT_EQ(text_of(load(b.bytes())), "Lengthless\n");
}

TEST(OwnLoad, HostileNestingAndReferenceCyclesAreAbsent) {
  PdfFileBuilder b;
  simple_objects(b);
  // 100000 nested arrays; objects 7 and 8 refer only to each other; both are expected to come back
  // absent rather than crash the load.
  b.object(6, std::string(100000, '[') + std::string(100000, ']'));
  b.object(7, "8 0 R");
  b.object(8, "7 0 R");
  b.object(9, "<< /Length 9 0 R >>\nstream\nxx\nendstream");  // its own Length
  b.classic_table("/Root 1 0 R /Size 10");
  Document doc = load(b.bytes());
  EXPECT_FALSE(object_by_id(doc, {6, 0}));
  EXPECT_FALSE(object_by_id(doc, {7, 0}));
  EXPECT_TRUE(as_stream(object_by_id(doc, {9, 0})));
}

TEST(OwnLoad, ThreadsAskingAtOnceGetTheSameObjects) {
  PdfFileBuilder b;
  std::vector<std::pair<uint32_t, std::string>> members;
  // Two hundred members, 20 to 219, each naming the next number, packed into object stream 10.
  for (uint32_t n = 20; n < 220; ++n) members.emplace_back(n, "<< /N " + std::to_string(n) + " /Next " + std::to_string(n + 1) + " 0 R >>");
  auto [dict, data] = test::object_stream(members);
  simple_objects(b);
  b.stream(10, dict, data);
  b.classic_table("/Root 1 0 R /Size 11");
  std::vector<std::vector<uint64_t>> rows;
  // Member n sits at index n - 20 of the object stream, so 219 is the last, at index 199.
  for (uint32_t n = 20; n < 220; ++n) rows.push_back({n, 2, 10, n - 20});
  for (uint32_t n = 1; n <= 5; ++n) rows.push_back({n, 1, b.offset_of(n), 0});
  rows.push_back({10, 1, b.offset_of(10), 0});
  b.xref_stream(11, rows, "/Root 1 0 R");
  Document doc = load(b.bytes());
  // Pointers rather than values are compared, so equal lists mean every thread received the very
  // same parsed object, not just an equal copy.
  std::vector<std::vector<const Object*>> seen(4);
  std::vector<std::thread> threads;
  for (auto& mine : seen)
    threads.emplace_back([&] {
      for (ObjectId id : object_ids(doc)) mine.push_back(object_by_id(doc, id));
    });
  for (auto& t : threads) t.join();
  // 5 + 1 + 200 = 206 objects.
  ASSERT_EQ(seen[0].size(), 206u);  // 1 to 5, the object stream 10 and its 200 members
  for (const auto& other : seen) EXPECT_EQ(other, seen[0]);
  EXPECT_EQ(as_integer(dict_by_id(doc, {219, 0})->find("N")), 219);
}

}  // namespace
}  // namespace quirelle
