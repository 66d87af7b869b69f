/*
 * Checks that join_paragraph_across_pages edits its two arguments in place, so that a paragraph
 * cut by a page break reads as one. Only the concatenated result is checked. A lower-case
 * continuation is joined with a space, a hyphen-broken word loses its hyphen, and inline tags are
 * kept. Each case in the second table has some reason to stay two paragraphs.
 */
#include "html/document/page_paragraphs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quirelle {
namespace {

// The sentence is left open on a lower-case word with no closing tag, so each case supplies its
// own ending.
const std::string open_sentence = "<p>The trial ran for two whole weeks in the valley and the";

TEST(PageParagraphsTest, ASentenceCutByThePageBreakIsOneParagraph) {
  struct Case {
    const char* name;
    std::string before, next, joined;
  };
  const std::vector<Case> cases = {
      {"lower case goes on", open_sentence + "</p>", "<p>results came in late.</p>",
       open_sentence + " results came in late.</p>"},
      {"a word broken by a hyphen", "<p>The trial ran for two whole weeks in the val-</p>", "<p>ley, then ended.</p>",
       "<p>The trial ran for two whole weeks in the valley, then ended.</p>"},
      {"inline tags", open_sentence + " <i>first</i></p>", "<p><i>results</i> came.</p>",
       open_sentence + " <i>first</i> <i>results</i> came.</p>"},
  };
  for (const Case& c : cases) {
    // The copies are needed because the function rewrites both strings.
    std::string before = c.before, next = c.next;
    join_paragraph_across_pages(before, next);
    // Only before + next is compared, so where the joined text ends up between the two strings
    // does not matter.
    EXPECT_EQ(before + next, c.joined) << c.name;
  }
  // Each of these stays two paragraphs.
  const std::vector<std::pair<std::string, std::string>> kept = {
      {open_sentence + " end.</p>", "<p>results came in late.</p>"},  // a closed sentence
      {open_sentence + "</p>", "<p>Results came in late.</p>"},       // a capital starts anew
      {"<p>Short footer text</p>", "<p>results came in late.</p>"},    // not prose
      {open_sentence + " 12</p>", "<p>results came in late.</p>"},    // a page number
      {open_sentence + "</p>", "<p>h Acidose with a bullet</p>"},     // a lone letter
      {open_sentence + "</p>", "<h2>results</h2>"},
      {open_sentence + "</p><aside><p>1. A note</p></aside>", "<p>results came in late.</p>"},
  };
  for (const auto& [b, n] : kept) {
    std::string before = b, next = n;
    join_paragraph_across_pages(before, next);
    // An untouched pair concatenates back to exactly its inputs.
    EXPECT_EQ(before + next, b + n) << b;
  }
}

}  // namespace
}  // namespace quirelle
