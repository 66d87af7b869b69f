#include <gtest/gtest.h>

#include <string>

#include "document/content_operations.h"
#include "document/object_parser.h"
#include "document/pdf_lexer.h"

namespace quirelle {
namespace {

// A literal string as each reader sees it: the lexer itself, the file's
// object parser (borrowing and copying) and the content-stream lexer.
struct ReadBy {
  std::string lexer, borrowing_parser, copying_parser, content;
};

std::string string_of(const std::optional<Object>& object) {
  auto bytes = object ? as_string(&*object) : std::nullopt;
  return bytes ? std::string(*bytes) : "<not a string>";
}

ReadBy read_everywhere(const std::string& literal) {
  ReadBy out;
  size_t pos = 0;
  out.lexer = read_literal_string(literal, pos);
  pos = 0;
  out.borrowing_parser = string_of(parse_direct_object(ParseInput{literal, true}, pos));
  pos = 0;
  out.copying_parser = string_of(parse_direct_object(ParseInput{literal, false}, pos));
  std::string content = literal + " Tj";
  Operations ops = decode_operations(content);
  out.content = ops.ops.size() == 1 && ops.ops[0].operand_count == 1 ? string_of(ops.operands_of(ops.ops[0])[0])
                                                             : "<no Tj with one operand>";
  return out;
}

// An unescaped end of line in a literal string is a single LF whatever its
// bytes (CR, LF or CR LF); an escaped one is a line continuation; "\r" is a
// CR. The content-stream lexer once kept a bare CR.
TEST(PdfLexerTest, EndOfLineInALiteralStringReadsAsOneLineFeedEverywhere) {
  struct Case {
    std::string literal, expected;
  } cases[] = {
      {"(a\rb)", "a\nb"},
      {"(a\r\nb)", "a\nb"},
      {"(a\nb)", "a\nb"},
      {"(a\n\rb)", "a\n\nb"},
      {"(a\r\r\nb)", "a\n\nb"},
      {"(a\\\r\nb)", "ab"},
      {"(a\\\rb)", "ab"},
      {"(a\\rb)", "a\rb"},
      {"(end\r)", "end\n"},
  };
  for (const auto& c : cases) {
    ReadBy read = read_everywhere(c.literal);
    EXPECT_EQ(read.lexer, c.expected) << c.literal;
    EXPECT_EQ(read.borrowing_parser, c.expected) << c.literal;
    EXPECT_EQ(read.copying_parser, c.expected) << c.literal;
    EXPECT_EQ(read.content, c.expected) << c.literal;
  }
}

TEST(PdfLexerTest, DigitsStopAtTheirBound) {
  struct Case {
    std::string text;
    size_t max_digits;
    bool read;
    uint64_t value;
    size_t end;
  } cases[] = {
      {"123 0 obj", 19, true, 123, 3},
      {"x1", 19, false, 0, 0},
      {"", 19, false, 0, 0},
      {"123456789012", 11, true, 12345678901, 11},
      {"0007R", 19, true, 7, 4},
  };
  for (const auto& c : cases) {
    size_t pos = 0;
    uint64_t value = 0;
    EXPECT_EQ(read_digits(c.text, pos, value, c.max_digits), c.read) << c.text;
    if (c.read) EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(pos, c.end) << c.text;
  }
}

}  // namespace
}  // namespace quirelle
