/*
 * Tests decoded_stream over the stream filters. Cases cover each supported filter alone, a Filter
 * array applied in order, PNG and TIFF predictors, Filter entries read through a resolver,
 * unsupported and corrupt data, truncated and headerless deflate, a decompression bomb stopped at
 * the output bound, and random bytes whose successful output stays under max_decoded_stream_bytes.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <random>
#include <vector>

#include "document/access.h"
#include "document/decoded_stream.h"
#include "document/stream_filters.h"

namespace quirelle {
namespace {

std::string deflate_bytes(std::string_view data) {
  // compressBound gives the worst-case size. compress2 at level 9 then shrinks size to the bytes
  // written, zlib header and trailer included.
  uLongf size = compressBound(uLong(data.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
            uLong(data.size()), 9);
  out.resize(size);
  return out;
}

// An empty document: the decode helper's Filter entries are direct, so no object is looked up.
Document no_objects;

Outcome<std::string> decode(std::string data, std::string dict_text_filter, Dictionary parms = {}) {
  Dictionary dict;
  // An empty filter name leaves out the Filter entry, so the bytes pass through unchanged.
  if (!dict_text_filter.empty()) dict.entries.emplace_back("Filter", make_name(dict_text_filter));
  if (!parms.entries.empty()) dict.entries.emplace_back("DecodeParms", make_dictionary(parms));
  finish_dictionary(dict);
  return decoded_stream(no_objects, Stream{dict, std::move(data)});
}

TEST(FiltersTest, DecodeEachFilter) {
  // "Fl" is the short name of FlateDecode. ASCIIHex skips whitespace and stops at '>', and "414"
  // gives 0x41 0x40, "A@". In ASCII85, "z" is four zero bytes. For RunLength, length byte 2 copies
  // the next 3 bytes and 0xFE repeats "x" 257 - 254 = 3 times. The end marker 0x80 then leaves
  // "zz" unread.
  struct Case {
    std::string filter, input, expected;
  } cases[] = {
      {"", "as is", "as is"},
      {"FlateDecode", deflate_bytes("hello flate"), "hello flate"},
      {"Fl", deflate_bytes("abbreviated"), "abbreviated"},
      {"ASCIIHexDecode", "48 65 6c6C6f>ignored", "Hello"},
      {"ASCIIHexDecode", "414", std::string("A@")},  // odd final digit padded with 0
      {"ASCII85Decode", "87cURD]i,\"Ebo80~>", "Hello World!"},
      {"ASCII85Decode", "z~>", std::string(4, '\0')},
      {"RunLengthDecode", std::string("\x02" "abc" "\xfe" "x" "\x80" "zz", 8), "abcxxx"},
      // LZW of "-----A---B" with early change, the example of the PDF standard
      {"LZWDecode", std::string("\x80\x0b\x60\x50\x22\x0c\x0c\x85\x01", 9), "-----A---B"},
  };
  for (const auto& c : cases) {
    auto out = decode(c.input, c.filter);
    ASSERT_TRUE(out.ok()) << c.filter << ": " << out.error;
    EXPECT_EQ(*out.value, c.expected) << c.filter;
  }
}

TEST(FiltersTest, ChainsRunInOrderWithTheirParameters) {
  // The deflate output is hex-encoded, so the Filter array must run ASCIIHexDecode first and
  // FlateDecode on its result.
  std::string hex;
  for (unsigned char c : deflate_bytes("chained")) {
    char buf[3];
    snprintf(buf, sizeof buf, "%02x", c);
    hex += buf;
  }
  Dictionary dict;
  dict.entries.emplace_back("Filter", make_array({make_name("ASCIIHexDecode"), make_name("FlateDecode")}));
  finish_dictionary(dict);
  auto out = decoded_stream(no_objects, Stream{dict, hex});
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(*out.value, "chained");
}

// Below the document (loading cross-reference and object streams) filter
// entries are read through a resolver; one that knows no object reads only
// direct values, and a cycle of references ends.
TEST(FiltersTest, IndirectEntriesAreReadThroughTheResolver) {
  // Object 5 refers to 7, which names the filter; object 9 refers to itself.
  const std::map<uint32_t, Object> objects = {
      {5, make_reference(ObjectId{7, 0})},
      {7, make_name("ASCIIHexDecode")},
      {9, make_reference(ObjectId{9, 0})},
  };
  const ObjectResolver known = [&](ObjectId id) -> const Object* {
    auto it = objects.find(id.number);
    return it == objects.end() ? nullptr : &it->second;
  };
  struct Case {
    const char* what;
    Object filter;
    ObjectResolver resolve;
    std::string expected;
  };
  // Without a resolver, or around the cycle of object 9, the filter is never found and the data
  // comes back undecoded.
  const std::vector<Case> cases = {
      {"reference to a reference", make_reference(ObjectId{5, 0}), known, "Hello"},
      {"in an array", make_array({make_reference(ObjectId{7, 0})}), known, "Hello"},
      {"no resolver: read as stored", make_reference(ObjectId{5, 0}), ObjectResolver{}, "48656c6c6f>"},
      {"a cycle: read as stored", make_reference(ObjectId{9, 0}), known, "48656c6c6f>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Dictionary dict;
    dict.entries.emplace_back("Filter", c.filter);
    finish_dictionary(dict);
    auto out = decoded_stream(Stream{dict, std::string("48656c6c6f>")}, c.resolve);
    ASSERT_TRUE(out.ok()) << out.error;
    EXPECT_EQ(*out.value, c.expected);
  }
}

TEST(FiltersTest, PngAndTiffPredictors) {
  // Two rows of three bytes: Up filter on the second row.
  std::string png("\x00\x01\x02\x03\x02\x01\x01\x01", 8);
  Dictionary parms;
  parms.entries = {{"Predictor", make_integer(12)}, {"Columns", make_integer(3)}};
  auto out = decode(deflate_bytes(png), "FlateDecode", parms);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(*out.value, std::string("\x01\x02\x03\x02\x03\x04", 6));

  // The TIFF predictor adds each byte to the decoded byte on its left within the row: 05, 06, 07
  // and 0A, 0C, 0E.
  std::string tiff("\x05\x01\x01\x0a\x02\x02", 6);
  parms.entries = {{"Predictor", make_integer(2)}, {"Columns", make_integer(3)}};
  out = decode(deflate_bytes(tiff), "FlateDecode", parms);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(*out.value, std::string("\x05\x06\x07\x0a\x0c\x0e", 6));

  parms.entries = {{"Predictor", make_integer(12)}, {"Columns", make_integer(0)}};
  // Zero columns gives no row length, so the decode must fail.
  EXPECT_FALSE(decode(deflate_bytes(png), "FlateDecode", parms).ok());
}

TEST(FiltersTest, UnsupportedAndCorrupt) {
  for (const char* image_filter : {"DCTDecode", "JPXDecode", "JBIG2Decode", "CCITTFaxDecode", "Nonsense"}) {
    auto out = decode("data", image_filter);
    EXPECT_FALSE(out.ok());
    EXPECT_EQ(out.error, std::string("unsupported filter ") + image_filter);
  }
  EXPECT_FALSE(decode("not deflate at all", "FlateDecode").ok());
  // "zz" has no hex digit, and '{' lies outside the ASCII85 alphabet.
  EXPECT_FALSE(decode("zz", "ASCIIHexDecode").ok());
  EXPECT_FALSE(decode("abc{", "ASCII85Decode").ok());
}

TEST(FiltersTest, TruncatedFlateKeepsWhatDecoded) {
  std::string text(5000, 'a');
  // A repeating letter pattern, so that half of the compressed bytes still decodes to a nonempty
  // prefix of the text.
  for (size_t i = 0; i < text.size(); ++i) text[i] = char('a' + (i * 7) % 26);
  std::string packed = deflate_bytes(text);
  auto out = decode(packed.substr(0, packed.size() / 2), "FlateDecode");
  ASSERT_TRUE(out.ok());
  EXPECT_GT(out.value->size(), 0u);
  EXPECT_EQ(*out.value, text.substr(0, out.value->size()));
}

TEST(FiltersTest, RawDeflateWithoutHeader) {
  std::string packed = deflate_bytes("headerless");
  // Dropping the two-byte zlib header leaves bytes that still decode to the same text.
  auto out = decode(packed.substr(2), "FlateDecode");
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(*out.value, "headerless");
}

// About 1 MB of deflate data that would inflate to 1 GB: full-flush blocks
// of zeros repeated, each decoding to 1 MB on its own.
std::string deflate_bomb() {
  z_stream z{};
  deflateInit(&z, 9);
  std::string zeros(1 << 20, '\0'), block(1 << 16, '\0'), header;
  // Feeds in and drains the output in 64 KB blocks until deflate leaves output room unused, which
  // means it has nothing more to give.
  auto run = [&](const std::string& in, int flush) {
    std::string out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = uInt(in.size());
    do {
      z.next_out = reinterpret_cast<Bytef*>(block.data());
      z.avail_out = uInt(block.size());
      deflate(&z, flush);
      out.append(block.data(), block.size() - z.avail_out);
    } while (z.avail_out == 0);
    return out;
  };
  // Z_FULL_FLUSH resets the compressor's history, so the second run decodes on its own and can be
  // appended any number of times.
  std::string first = run(zeros, Z_FULL_FLUSH);  // zlib header + first block
  std::string repeat = run(zeros, Z_FULL_FLUSH);
  deflateEnd(&z);
  std::string bomb = first;
  while (bomb.size() < (1u << 20)) bomb += repeat;
  return bomb;
}

TEST(FiltersTest, DecompressionBombStopsAtTheBound) {
  std::string bomb = deflate_bomb();
  // Keeps the generated input itself small, so the failure comes from the output bound and not
  // from the input size.
  ASSERT_LE(bomb.size(), 2u << 20);
  auto out = decode(bomb, "FlateDecode");
  EXPECT_FALSE(out.ok());
  // Reaching the bound is an error with output_limit_error, not a partial success.
  EXPECT_EQ(out.error, output_limit_error);
}

TEST(FiltersTest, RandomAndTruncatedInputNeverCrash) {
  std::mt19937 rng(7);
  const char* filters[] = {"FlateDecode", "LZWDecode", "ASCIIHexDecode", "ASCII85Decode", "RunLengthDecode"};
  // 2000 rounds of up to 299 random bytes through five filters; failing is allowed, but any output
  // must stay within the bound.
  for (int round = 0; round < 2000; ++round) {
    std::string data(rng() % 300, '\0');
    for (char& c : data) c = char(rng());
    for (const char* f : filters) {
      auto out = decode(data, f);
      if (out.ok()) EXPECT_LE(out.value->size(), max_decoded_stream_bytes);
    }
  }
}

}  // namespace
}  // namespace quirelle
