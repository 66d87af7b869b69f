/*
 * Tests level_headings, which rewrites the heading tags of every page so a heading's level follows
 * its look across the whole document. Each case gives the HTML of each page with one HeadingStyle
 * per heading tag, in order, and the HTML expected after leveling. The pages are levelled in
 * place, as one document, so a look seen on one page sets the level on later pages.
 */
#include <gtest/gtest.h>

#include "html/document/heading_levels.h"

namespace quirelle {
namespace {

// The only style with the last field set; the cases give it to the h1 that stays h1.
HeadingStyle title() { return {20, true, 0, true}; }
// numbered stays 0 for a heading without a number; the third case passes 1 for "1 Liveness" and 2
// for "1.1 Example", which level_headings turns into h2 and h3.
HeadingStyle look(float size, bool bold, int numbered = 0) { return {size, bold, numbered, false}; }

// Pairs a page's HTML with its heading styles; the i-th style belongs to the i-th heading tag of
// the HTML.
PageResult page(std::string html, std::vector<HeadingStyle> styles) {
  PageResult p;
  p.html = std::move(html);
  p.headings = std::move(styles);
  return p;
}

struct Case {
  const char* name;
  std::vector<PageResult> pages;
  std::vector<std::string> expected;
};

// Levels follow the look of a heading across the document and run on from
// the title without a gap.
TEST(HeadingLevelsTest, LevelsFollowTheLook) {
  // The last case gives two heading tags but only one style, and its HTML is left exactly as it
  // came in.
  const std::vector<Case> cases = {
      {"sections right under the title become h2",
       {page("<h1>T</h1><h3>Method</h3><p>x</p><h4>Detail</h4>", {title(), look(14, true), look(11, true)})},
       {"<h1>T</h1><h2>Method</h2><p>x</p><h3>Detail</h3>"}},
      {"a keyword heading in the sections' look is a section",
       {page("<h1>T</h1><h2>Introduction</h2><h3>Method</h3>", {title(), look(14, true), look(14, true)}),
        page("<h3>Results</h3><h2>References</h2>", {look(14, true), look(14, true)})},
       {"<h1>T</h1><h2>Introduction</h2><h2>Method</h2>", "<h2>Results</h2><h2>References</h2>"}},
      {"numbers give the depth, and their look carries it to unnumbered headings",
       {page("<h1>T</h1><h3>1 Liveness</h3><h3>1.1 Example</h3><h3>Contents</h3>",
             {title(), look(14.3f, true, 1), look(12, true, 2), look(14.3f, true)})},
       {"<h1>T</h1><h2>1 Liveness</h2><h3>1.1 Example</h3><h2>Contents</h2>"}},
      {"a smaller look with no larger heading above it is a section",
       {page("<h1>T</h1><h3>Madder</h3><p>x</p><h3>Woad</h3><h2>Further reading</h2>",
             {title(), look(13, true), look(13, true), look(15, true)})},
       {"<h1>T</h1><h2>Madder</h2><p>x</p><h2>Woad</h2><h2>Further reading</h2>"}},
      {"a level is never skipped",
       {page("<h1>T</h1><h2>Part</h2><h4>Detail</h4><h3>Piece</h3>",
             {title(), look(16, true), look(10, true), look(12, true)})},
       {"<h1>T</h1><h2>Part</h2><h3>Detail</h3><h3>Piece</h3>"}},
      {"without a title the sections are still h2: h1 is the title's",
       {page("<h1>Part</h1><h4>Piece</h4>", {look(16, true), look(12, false)})},
       {"<h2>Part</h2><h3>Piece</h3>"}},
      {"a page whose tags and looks do not pair up stays",
       {page("<h1>T</h1><h4>A</h4>", {title()})},
       {"<h1>T</h1><h4>A</h4>"}},
  };
  // Each Case is copied, because level_headings changes the pages it is handed and cases is const.
  for (Case c : cases) {
    level_headings(c.pages);
    // Checked before the loop below so that a page count that differs cannot index past expected.
    ASSERT_EQ(c.pages.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < c.pages.size(); ++i) EXPECT_EQ(c.pages[i].html, c.expected[i]) << c.name;
  }
}

}  // namespace
}  // namespace quirelle
