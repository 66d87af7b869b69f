#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "document/access.h"
#include "document/content_operations.h"
#include "document/page_access.h"
#include "document/read_file.h"
#include "document/stream_filters.h"

namespace quirelle {
namespace {

// A fixture file of tests/data (see its README.md).
Document load_data_file(const std::string& name) {
  const auto path = std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / name;
  auto bytes = read_file(path.string());
  if (!bytes.ok()) throw std::runtime_error(path.string() + ": " + bytes.error);
  auto doc = reader_load(*bytes.value);
  if (!doc.ok()) throw std::runtime_error(doc.error);
  return std::move(*doc.value);
}

// Everything a reader of the document can see, folded into one text.
std::string digest(const Document& doc) {
  std::string out;
  for (ObjectId page : page_list(doc)) {
    auto content = page_content_bytes(doc, page);
    Operations ops = decode_operations(content.ok() ? *content.value : "");
    out += std::to_string(ops.ops.size()) + ':';
    for (const auto& op : ops.ops) out += operator_word(op.op);
    if (auto fonts = page_font_dicts(doc, page); fonts.ok())
      for (const auto& [name, font] : *fonts.value) out += name + object_to_pdf_text(make_dictionary(*font));
  }
  for (ObjectId id : object_ids(doc))
    if (const Stream* s = as_stream(object_by_id(doc, id))) {
      auto decoded = decoded_stream(doc, *s);
      out += std::to_string(id.number) + (decoded.ok() ? std::to_string(std::hash<std::string>{}(*decoded.value)) : decoded.error);
    }
  return out;
}

TEST(LoadTest, EmptyPasswordFilesDecode) {
  // The same document unencrypted and encrypted by qpdf with an empty user
  // password: 40-bit RC4, 128-bit RC4, 128-bit AES, 256-bit AES.
  Document plain = load_data_file("enc-plain.pdf");
  auto expected = page_content_bytes(plain, page_list(plain).at(0));
  ASSERT_TRUE(expected.ok()) << expected.error;
  ASSERT_NE(expected.value->find("Tj"), std::string::npos);
  for (const char* name : {"enc-r2-rc4-40.pdf", "enc-r3-rc4-128.pdf", "enc-r4-aes-128.pdf", "enc-r6-aes-256.pdf"}) {
    Document doc = load_data_file(name);
    ASSERT_EQ(page_list(doc).size(), 1u) << name;
    auto content = page_content_bytes(doc, page_list(doc)[0]);
    ASSERT_TRUE(content.ok()) << name << ": " << content.error;
    EXPECT_EQ(*content.value, *expected.value) << name;
  }
}

TEST(LoadTest, GarbageFailsWithTheReadersMessage) {
  for (std::string_view bytes : {std::string_view(""), std::string_view("%PDF-1.7\n1 0 obj\n")}) {
    auto doc = reader_load(bytes);
    EXPECT_FALSE(doc.ok());
    EXPECT_FALSE(doc.error.empty());
  }
}

TEST(LoadTest, ManyThreadsReadOneDocumentAlike) {
  // Each thread starts on a document nothing has been parsed in yet, so
  // first parses race with reads of what another thread published.
  const std::string expected = digest(load_data_file("pdfminer-simple5.pdf"));
  Document doc = load_data_file("pdfminer-simple5.pdf");
  ASSERT_GT(expected.size(), 100u);
  std::vector<std::string> results(6);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < results.size(); ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 5; ++round) results[t] = digest(doc);
    });
  for (auto& t : threads) t.join();
  for (const auto& r : results) EXPECT_EQ(r, expected);
}

}  // namespace
}  // namespace quirelle
