/*
 * Tests the content-stream decoder through render, which writes each decoded operation back as its
 * word and its operands in PDF syntax. The tests cover how operands keep their kinds and escapes,
 * the mapping between operator words and ids, inline images as one operation, recovery from
 * garbage, termination on deep nesting and random bytes, and the bound on stream items.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "document/content_operations.h"

namespace quirelle {
namespace {

// Operations written back compactly: "op(operand operand)" separated by
// spaces, operands in PDF syntax.
std::string render(std::string_view content) {
  // Operands are not stored per operation; operands_of takes each operation's slice of the shared
  // operands vector.
  Operations ops = decode_operations(content);
  std::string out;
  for (const auto& op : ops.ops) {
    if (!out.empty()) out += ' ';
    out += std::string(operator_word(op.op)) + '(';
    bool first = true;
    for (const auto& operand : ops.operands_of(op)) {
      if (!first) out += ' ';
      first = false;
      out += object_to_pdf_text(operand);
    }
    out += ')';
  }
  return out;
}

TEST(ContentLexerTest, OperandsKeepTheirKinds) {
  // Each content string must render as expected. "<4>" pads the odd digit to 0x40, "@". "\\101" is
  // octal for "A". A backslash-newline vanishes. The invalid "#zz" keeps its '#', re-escaped as
  // "#23". Dictionary keys print sorted, with the null entry dropped. "--4" reads as -4, "+7" as
  // 7, and a comment runs to the end of its line.
  struct Case {
    const char* content;
    const char* expected;
  } cases[] = {
      {"BT /F1 12 Tf 100 700 Td (Hello) Tj ET", "BT() Tf(/F1 12) Td(100 700) Tj((Hello)) ET()"},
      {"1 0 0 1 .5 -3.25 cm", "cm(1 0 0 1 0.5 -3.25)"},
      {"[(A) -200 (B)] TJ", "TJ([(A) -200 (B)])"},
      {"<48656C6c6F> Tj <4> Tj", "Tj((Hello)) Tj((@))"},
      {"(a\\(b\\)c\\\\ \\101\\n) Tj", "Tj((a\\(b\\)c\\\\ A\\n))"},
      {"(nested (parens) ok) Tj", "Tj((nested \\(parens\\) ok))"},
      {"(line\\\ncontinued) Tj", "Tj((linecontinued))"},
      {"/Name#20with#2Fhash /A#zz BDC", "BDC(/Name#20with#2fhash /A#23zz)"},
      {"/P <</MCID 3 /Flag true /N null /Arr [1 [2]]>> BDC EMC",
       "BDC(/P <</Arr [1 [2]]/Flag true/MCID 3>>) EMC()"},
      {"% a comment Tj\n0.5 g", "g(0.5)"},
      {"12 12.0 +7 --4 -.5 Tz", "Tz(12 12 7 -4 -0.5)"},
      {"1 2 3 re f*", "re(1 2 3) f*()"},
      {"' \"", "'() \"()"},
      {"q Q", "q() Q()"},
  };
  for (const auto& c : cases) EXPECT_EQ(render(c.content), c.expected) << c.content;
}

// Every operator word names its own id and back; words that differ from an
// operator only in case, length or a suffix are no operator. An unknown word
// still ends the operand list before it.
TEST(ContentLexerTest, OperatorWordsBecomeIds) {
  // Every operator word; the seen set and the size check below prove that no two words share an
  // id.
  const std::string_view words[] = {
      "w",  "J",  "j",  "M",  "d",  "ri", "i",  "gs", "q",  "Q",  "cm", "m",   "l",   "c",  "v",  "y",  "h",
      "re", "S",  "s",  "f",  "F",  "f*", "B",  "B*", "b",  "b*", "n",  "W",   "W*",  "BT", "ET", "Tc", "Tw",
      "Tz", "TL", "Tf", "Tr", "Ts", "Td", "TD", "Tm", "T*", "Tj", "TJ", "'",   "\"", "d0", "d1", "CS", "cs",
      "SC", "SCN", "sc", "scn", "G", "g",  "RG", "rg", "K",  "k",  "sh", "Do", "BI",  "ID",  "EI", "MP", "DP",
      "BMC", "BDC", "EMC", "BX", "EX"};
  std::set<ContentOperator> seen;
  for (std::string_view word : words) {
    const ContentOperator op = operator_named(word);
    EXPECT_NE(op, ContentOperator::unknown) << word;
    EXPECT_EQ(operator_word(op), word);
    seen.insert(op);
  }
  EXPECT_EQ(seen.size(), std::size(words));
  // Near misses by case, by length or by suffix, plus the empty word, must all be unknown.
  for (std::string_view word : {"", "tj", "TJJ", "Tj2", "BDCX", "true", "?", "D0"})
    EXPECT_EQ(operator_named(word), ContentOperator::unknown) << word;
  EXPECT_EQ(operand_count(ContentOperator::concat), 6);
  EXPECT_EQ(operand_count(ContentOperator::next_line_show_spaced), 3);
  EXPECT_EQ(operand_count(ContentOperator::set_fill_colour_named), varying_operands);
  // The unknown word "Tjx" renders as "?" and still takes 1 2 as its operands, so Tj gets only 3.
  EXPECT_EQ(render("1 2 Tjx 3 Tj"), "?(1 2) Tj(3)");
}

TEST(ContentLexerTest, IntegerAndRealStayDistinct) {
  Operations ops = decode_operations("12 12.0 Tf");
  ASSERT_EQ(ops.operands.size(), 2u);
  // 12 stays Integer and 12.0 becomes Real, though render prints both as "12".
  EXPECT_EQ(ops.operands[0].kind(), ObjectKind::Integer);
  EXPECT_EQ(ops.operands[1].kind(), ObjectKind::Real);
}

TEST(ContentLexerTest, InlineImageIsOneOperation) {
  // The data bytes 0x01 "EI" 0xFF hold an "EI" not preceded by whitespace, so only " EI" ends the
  // image. That leaves 3 operations: q, BI and Q.
  std::string content = "q BI /W 2 /H 1 /BPC 8 /CS /G ID \x01" "EI\xff EI Q";
  Operations ops = decode_operations(content);
  ASSERT_EQ(ops.ops.size(), 3u);
  EXPECT_EQ(ops.ops[1].op, ContentOperator::begin_inline_image);
  auto operands = ops.operands_of(ops.ops[1]);
  ASSERT_EQ(operands.size(), 2u);
  // The first operand is the image dictionary, printed with sorted keys; the second is the raw
  // data as a String.
  EXPECT_EQ(object_to_pdf_text(operands[0]), "<</BPC 8/CS /G/H 1/W 2>>");
  // "EI" inside the data does not end it: it is not preceded by whitespace
  EXPECT_EQ(std::get<String>(operands[1].value).bytes, "\x01" "EI\xff");
  EXPECT_EQ(ops.ops[2].op, ContentOperator::restore);
}

TEST(ContentLexerTest, GarbageIsSkipped) {
  struct Case {
    const char* content;
    const char* expected;
  } cases[] = {
      {") ] } { > 1 0 0 RG", "RG(1 0 0)"},
      {"[1 2 Tj", "Tj([1 2])"},                   // unterminated array ends at the operator
      {"<< /A 1 Tf", "Tf(<</A 1>>)"},              // unterminated dictionary
      {"(never closed", ""},                        // string runs to the end, no operator
      {"<414", ""},
      {"BI /W 1 ID data without end", "BI(<</W 1>> (data without end))"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(render(c.content), c.expected) << c.content;
}

TEST(ContentLexerTest, DeepNestingAndRandomBytesTerminate) {
  // 100000 open brackets and 50000 open dictionaries check that decoding returns at all.
  std::string deep(100000, '[');
  decode_operations(deep);
  std::string dicts;
  for (int i = 0; i < 50000; ++i) dicts += "<</A ";
  decode_operations(dicts);
  std::mt19937 rng(11);
  for (int round = 0; round < 3000; ++round) {
    std::string data(rng() % 200, '\0');
    // The alphabet has 33 characters, so % 33 can pick each one. The loop below checks that every
    // operation's operand slice lies inside the operands vector.
    for (char& c : data) c = "()<>[]{}/%\\ \n0123456789.-+BTEIDfq"[rng() % 33];
    Operations ops = decode_operations(data);
    for (const auto& op : ops.ops) EXPECT_LE(op.first_operand + op.operand_count, ops.operands.size());
  }
}

TEST(ContentLexerTest, AStreamIsReadUpToTheItemBound) {
  std::string many;
  // Each "1 q" line is one operand plus one operation, 2 items. max_stream_items / 2 + 1000 lines
  // is 2000 items past the bound.
  for (size_t i = 0; i < max_stream_items / 2 + 1000; ++i) many += "1 q\n";
  Operations ops = decode_operations(many);
  // The decoded total must be exactly the bound, with the last kept operation being q.
  EXPECT_EQ(ops.ops.size() + ops.operands.size(), max_stream_items);
  EXPECT_EQ(ops.ops.back().op, ContentOperator::save);
}

}  // namespace
}  // namespace quirelle
