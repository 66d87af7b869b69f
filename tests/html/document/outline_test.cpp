/*
 * Tests the steps that build a document outline: heading_text and heading_slug turn a heading into
 * a title and an id, unique_id keeps ids distinct through an IdSet, and outline_pass adds ids or
 * section elements and returns the entries. build_toc_nav turns those entries into a nested nav
 * list, and insert_after_body places it. The expected strings show which headings are taken and
 * which are left alone.
 */
#include "html/document/outline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quirelle {

// Readable failure messages (found by argument-dependent lookup).
inline void PrintTo(const OutlineEntry& e, std::ostream* os) {
  *os << "{" << e.title << ", page " << e.page << ", h" << int(e.level) << ", #" << e.anchor_id << "}";
}

namespace {

TEST(outline_text_test, heading_text_strips_tags_and_decodes_entities_once) {
  struct Case {
    std::string inner;
    std::string expected;
  };
  // Tags are stripped before entities are decoded, once: "&am<b></b>p;" becomes "&amp;" and then
  // "&", while "&amp;lt;" stops at "&lt;". Spaces and the no-break space at the ends are trimmed,
  // and a stray ">" is dropped.
  const std::vector<Case> cases = {
      {" <b>Tom</b> &amp; <i>Jerry</i>\u00a0", "Tom & Jerry"},
      {"&lt;a&gt; &quot;q&quot; &#39;s&#39;", "<a> \"q\" 's'"},
      {"&amp;lt;", "&lt;"},
      {"&amp;amp; &nbsp; &am<b></b>p;", "&amp; &nbsp; &"},  // tags go before entities are read
      {"<img src=\"x\">", ""},
      {"a > b", "a  b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inner);
    EXPECT_EQ(heading_text(c.inner), c.expected);
  }
}

TEST(outline_text_test, heading_slug_and_unique_id) {
  struct Case {
    std::string text;
    std::string slug;
  };
  // "Title & Co" elsewhere gives "sec-title---co", so runs of dashes are not merged; here the Ü of
  // "Über" gives a single dash, and "?!" gives "sec" with no dash.
  const std::vector<Case> cases = {
      {"Introduction", "sec-introduction"}, {"3.1 Results", "sec-3.1-results"}, {"Why?", "sec-why"},
      {"\u00dcber", "sec--ber"},            {"?!", "sec"},                     {"A_b-C", "sec-a_b-c"},
  };
  for (const auto& c : cases) EXPECT_EQ(heading_slug(c.text), c.slug) << c.text;

  // Every id returned is added to the set: "sec-b" is free once, then "sec-b-2", then "sec-b-3" is
  // taken so "sec-b-4" follows. Once "sec-a-3" is handed out, asking for it again adds "-2" to the
  // whole id.
  IdSet ids{{"sec-a", "sec-a-2", "sec-b-3"}, {}};
  EXPECT_EQ(unique_id("sec-b", ids), "sec-b");
  EXPECT_EQ(unique_id("sec-b", ids), "sec-b-2");
  EXPECT_EQ(unique_id("sec-b", ids), "sec-b-4");
  EXPECT_EQ(unique_id("sec-a", ids), "sec-a-3");
  EXPECT_EQ(unique_id("sec-a-3", ids), "sec-a-3-2");
  EXPECT_TRUE(ids.ids.contains("sec-a-3"));
  EXPECT_TRUE(ids.ids.contains("sec-b-4"));
}

TEST(outline_pass_test, page_mode_anchors_headings_and_records_pages) {
  // "sec-preface" appears later in the document, so the earlier Preface gets "sec-preface-2". A
  // heading with attributes and one whose text is empty get no id and no entry, data-page "x"
  // leaves the page at 1, "+3" gives 3, and the unclosed h2 is skipped.
  const std::string html =
      "<body>\n<h2>Preface</h2><a id=\"sec-preface\"></a>"
      "<section id=\"page-1\" data-page=\"1\"><h1>Title &amp; <b>Co</b></h1><h2>Results</h2>"
      "<h2 class=\"x\">Attrs</h2><h3><img src=\"a\"></h3></section>"
      "<section id=\"page-2\" data-page=\"x\"><h2>Results</h2><h5>Detail</h5></section>"
      "<section data-page=\"+3\"><h3>Last</h3><h2>unclosed</body>";
  const OutlineResult result = outline_pass(html, false);
  EXPECT_EQ(result.html,
            "<body>\n<h2 id=\"sec-preface-2\">Preface</h2><a id=\"sec-preface\"></a>"
            "<section id=\"page-1\" data-page=\"1\"><h1 id=\"sec-title---co\">Title &amp; <b>Co</b></h1>"
            "<h2 id=\"sec-results\">Results</h2><h2 class=\"x\">Attrs</h2><h3><img src=\"a\"></h3></section>"
            "<section id=\"page-2\" data-page=\"x\"><h2 id=\"sec-results-2\">Results</h2>"
            "<h5 id=\"sec-detail\">Detail</h5></section>"
            "<section data-page=\"+3\"><h3 id=\"sec-last\">Last</h3><h2>unclosed</body>");
  const std::vector<OutlineEntry> expected = {
      {"Preface", 0, 2, "sec-preface-2"}, {"Title & Co", 1, 1, "sec-title---co"},
      {"Results", 1, 2, "sec-results"},   {"Results", 1, 2, "sec-results-2"},  // "x" is no page number
      {"Detail", 1, 5, "sec-detail"},     {"Last", 3, 3, "sec-last"},
  };
  EXPECT_EQ(result.entries, expected);
}

TEST(outline_pass_test, section_mode_nests_sections_by_level) {
  const std::string html =
      "<head><h1>Not body</h1></head>\n<body>\n<h1>Doc</h1><p>a</p><h2>Intro</h2><h3>Sub</h3><h4>Deep</h4>"
      "<h2>Next</h2><h3> </h3><h2>Next</h2></body>\n</html>\n";
  // The h1 in head comes before "<body>\n" and is ignored. Each heading opens a section that
  // closes at the next heading of the same or a shallower level, a heading with blank text opens
  // none, and every open section closes before </body>. Pages are 0 in section mode.
  const OutlineResult result = outline_pass(html, true);
  EXPECT_EQ(result.html,
            "<head><h1>Not body</h1></head>\n<body>\n<section id=\"sec-doc\"><h1>Doc</h1><p>a</p>"
            "<section id=\"sec-intro\"><h2>Intro</h2><section id=\"sec-sub\"><h3>Sub</h3>"
            "<section id=\"sec-deep\"><h4>Deep</h4></section></section></section>"
            "<section id=\"sec-next\"><h2>Next</h2><h3> </h3></section>"
            "<section id=\"sec-next-2\"><h2>Next</h2></section></section></body>\n</html>\n");
  const std::vector<OutlineEntry> expected = {
      {"Doc", 0, 1, "sec-doc"}, {"Intro", 0, 2, "sec-intro"}, {"Sub", 0, 3, "sec-sub"},
      {"Deep", 0, 4, "sec-deep"}, {"Next", 0, 2, "sec-next"}, {"Next", 0, 2, "sec-next-2"},
  };
  EXPECT_EQ(result.entries, expected);

  // Without "<body>\n" nothing is a heading of the document.
  EXPECT_EQ(outline_pass("<h1>Doc</h1></body>", true).html, "<h1>Doc</h1></body>");
}

TEST(toc_nav_test, nests_level_three_under_the_item_before_it) {
  // Level 3 entries go in a ul inside the item before them; levels 1 and 2 stay at the top.
  const std::vector<OutlineEntry> entries = {
      {"A", 0, 1, "sec-a"}, {"B", 0, 2, "sec-b"}, {"C", 0, 3, "sec-c"}, {"D", 0, 2, "sec-d"}};
  EXPECT_EQ(build_toc_nav(entries, false),
            "<nav><ul><li data-level=\"1\"><a href=\"#sec-a\">A</a></li>"
            "<li data-level=\"2\"><a href=\"#sec-b\">B</a><ul><li data-level=\"3\"><a href=\"#sec-c\">C</a></li></ul></li>"
            "<li data-level=\"2\"><a href=\"#sec-d\">D</a></li></ul></nav>\n");

  // A leading level-3 entry stands at the top; levels 4 to 6 are left out.
  const std::vector<OutlineEntry> paged = {
      {"x<y & z", 2, 3, "sec-x"}, {"Deep", 2, 4, "sec-deep"}, {"B", 3, 2, "sec-b"},
      {"C", 3, 3, "sec-c"},       {"E", 4, 3, "sec-e"},       {"F", 4, 6, "sec-f"}};
  // Titles are escaped in the nav, and with pages each item carries data-page.
  EXPECT_EQ(build_toc_nav(paged, true),
            "<nav><ul><li data-level=\"3\" data-page=\"2\"><a href=\"#sec-x\">x&lt;y &amp; z</a></li>"
            "<li data-level=\"2\" data-page=\"3\"><a href=\"#sec-b\">B</a><ul>"
            "<li data-level=\"3\" data-page=\"3\"><a href=\"#sec-c\">C</a></li>"
            "<li data-level=\"3\" data-page=\"4\"><a href=\"#sec-e\">E</a></li></ul></li></ul></nav>\n");
  // No entries still give an empty list.
  EXPECT_EQ(build_toc_nav({}, false), "<nav><ul></ul></nav>\n");
}

TEST(toc_nav_test, inserts_after_the_body_tag) {
  // Only the first "<body>\n" takes the nav; a body tag without the newline takes nothing.
  EXPECT_EQ(insert_after_body("<head></head>\n<body>\n<p>x</p><body>\n", "NAV"),
            "<head></head>\n<body>\nNAV<p>x</p><body>\n");
  EXPECT_EQ(insert_after_body("<body><p>x</p>", "NAV"), "<body><p>x</p>");
}

}  // namespace
}  // namespace quirelle
