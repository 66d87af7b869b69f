/*
 * Tests place_footnotes, which rewrites an HTML string in place so that each numbered note in an
 * aside follows the top-level block holding its citation mark. Each case pairs an input with the
 * expected output. The starting offset is 9 when the input opens with "<section>", which the last
 * case uses to show that text before the offset is not moved.
 */
#include "html/page/footnotes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quirelle {
namespace {

TEST(footnotes_test, notes_follow_the_block_that_cites_them) {
  struct Case {
    const char* what;
    std::string html;
    std::string placed;
  };
  // Notes are matched by number to sup marks. A note's unnumbered paragraphs travel with it, and
  // an aside holding two notes is split into one aside per note. A citation inside a list item
  // places the note after the whole list. Uncited notes, unnumbered asides and marks inside notes
  // leave the text unchanged.
  const std::vector<Case> cases = {
      {"a note at the page foot moves up after its paragraph",
       "<p>A claim.<a href=\"#n1\"><sup>1</sup></a></p><p>More.</p><aside><p>1. The source.</p></aside>",
       "<p>A claim.<a href=\"#n1\"><sup>1</sup></a></p><aside><p>1. The source.</p></aside><p>More.</p>"},
      {"a note at a column foot leaves the paragraph it split",
       "<p>Cited<sup>1</sup> here.</p><p>Begins</p><aside><p>1. Note.</p></aside><p>ends.</p>",
       "<p>Cited<sup>1</sup> here.</p><aside><p>1. Note.</p></aside><p>Begins</p><p>ends.</p>"},
      {"two notes of one aside go to their own blocks, in page order",
       "<p>a<sup>2</sup></p><p>b<sup>1</sup></p><aside><p>1. One.</p><p>2. Two.</p></aside>",
       "<p>a<sup>2</sup></p><aside><p>2. Two.</p></aside><p>b<sup>1</sup></p><aside><p>1. One.</p></aside>"},
      {"a note's second paragraph goes with it",
       "<p>a<sup>1</sup></p><p>b</p><aside><p>1. One.</p><p>goes on.</p></aside>",
       "<p>a<sup>1</sup></p><aside><p>1. One.</p><p>goes on.</p></aside><p>b</p>"},
      {"a citation in a list item: after the whole list",
       "<ul><li>a<sup>1</sup></li><li>b</li></ul><p>c</p><aside><p>1. One.</p></aside>",
       "<ul><li>a<sup>1</sup></li><li>b</li></ul><aside><p>1. One.</p></aside><p>c</p>"},
      {"a note nothing cites stays, and so does an unnumbered aside",
       "<p>a<sup>3</sup></p><aside><p>Printed in 2020.</p></aside><aside><p>1. One.</p></aside>",
       "<p>a<sup>3</sup></p><aside><p>Printed in 2020.</p></aside><aside><p>1. One.</p></aside>"},
      {"a marker inside another note does not cite",
       "<p>a</p><aside><p>1. See<sup>2</sup>.</p><p>2. Two.</p></aside>",
       "<p>a</p><aside><p>1. See<sup>2</sup>.</p><p>2. Two.</p></aside>"},
      {"the text before `from` is left alone",
       "<section><p>a<sup>1</sup></p><p>b</p><aside><p>1. One.</p></aside>",
       "<section><p>a<sup>1</sup></p><aside><p>1. One.</p></aside><p>b</p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string html = c.html;
    // 9 is the length of "<section>", so placement starts just after the opening tag.
    const size_t from = html.starts_with("<section>") ? 9 : 0;
    place_footnotes(html, from);
    EXPECT_EQ(html, c.placed);
  }
}

}  // namespace
}  // namespace quirelle
