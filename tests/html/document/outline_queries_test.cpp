/*
 * Tests the queries over converted HTML: attribute_value, parse_toc_nav, which reads back the nav
 * list that build_toc_nav writes, and find_section, which cuts out the HTML of a heading found by
 * name. converted builds a document as the driver does, running outline_pass and then inserting
 * the table of contents, so queries see both section mode and page mode output.
 */
#include "html/document/outline_queries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quirelle {

// Readable failure messages (found by argument-dependent lookup).
inline void PrintTo(const OutlineEntry& e, std::ostream* os) {
  *os << "{" << e.title << ", page " << e.page << ", h" << int(e.level) << ", #" << e.anchor_id << "}";
}

namespace {

// A converted document as the driver assembles it: outline, then the table
// of contents after "<body>\n".
std::string converted(std::string_view body, bool section_mode) {
  // The body must begin with "<body>\n": outline_pass takes headings only after it, and
  // insert_after_body puts the nav there.
  const std::string html = "<!doctype html>\n<html>\n<head>\n</head>\n<body>\n" + std::string(body) + "</body>\n</html>\n";
  const OutlineResult outline = outline_pass(html, section_mode);
  // Page numbers go into the nav only in page mode, hence !section_mode.
  return insert_after_body(outline.html, build_toc_nav(outline.entries, !section_mode));
}

TEST(attribute_value_test, reads_up_to_the_next_quote) {
  EXPECT_EQ(attribute_value("<li data-level=\"2\">", "data-level=\""), "2");
  // The first match wins even when its value is empty.
  EXPECT_EQ(attribute_value("a=\"\" a=\"x\"", "a=\""), "");
  // With no closing quote there is no value at all.
  EXPECT_EQ(attribute_value("<li data-level=\"2>", "data-level=\""), std::nullopt);
  EXPECT_EQ(attribute_value("<li>", "data-level=\""), std::nullopt);
}

TEST(parse_toc_nav_test, reads_back_what_build_toc_nav_writes) {
  // Fields are title, page, level and anchor. Escaped titles such as "a &amp;lt; b" must come back
  // unchanged, "Deep" at level 4 is left out of the nav, and page 4000000000 checks a value past
  // the signed 32-bit range.
  const std::vector<OutlineEntry> entries = {
      {"Tom & Jerry", 1, 1, "sec-tom---jerry"}, {"a &amp;lt; b", 2, 2, "sec-a"},
      {"<x> \"q\"", 2, 3, "sec-x"},             {"Deep", 3, 4, "sec-deep"},
      {"Last", 4000000000u, 2, "sec-last"},
  };
  const std::vector<OutlineEntry> shallow(entries.begin(), entries.begin() + 3);
  std::vector<OutlineEntry> expected = shallow;
  expected.push_back(entries[4]);
  // Written with page numbers, then parsed with HTML around it, which parse_toc_nav skips.
  const std::string nav = build_toc_nav(entries, true);
  EXPECT_NE(nav.find(">Tom &amp; Jerry<"), std::string::npos);
  EXPECT_EQ(parse_toc_nav("<body>\n" + nav + "<p>x</p>"), expected);

  // A nav written without page numbers reads back with page 0.
  for (auto& e : expected) e.page = 0;
  EXPECT_EQ(parse_toc_nav(build_toc_nav(entries, false)), expected);
}

TEST(parse_toc_nav_test, malformed_items_read_as_zero_or_are_skipped) {
  // Level 256 and page -1 read as 0, "+2" reads as 2, page 4294967295 is kept but 4294967296 reads
  // as 0, and "2x" reads as 0. An item with an empty anchor or no link is skipped, and an unclosed
  // link gives an empty title.
  const std::string nav =
      "<nav><ul><li data-level=\"256\" data-page=\"-1\"><a href=\"#a\">A</a></li>"
      "<li data-level=\"+2\" data-page=\"4294967295\"><a href=\"#b\">B</li>"
      "<li data-level=\"2\"><a href=\"#\">no anchor</a></li><li data-level=\"3\">no link</li>"
      "<li data-level=\"2x\" data-page=\"4294967296\"><a href=\"#c\"></ul></nav>";
  const std::vector<OutlineEntry> expected = {
      {"A", 0, 0, "a"}, {"B", 4294967295u, 2, "b"}, {"", 0, 0, "c"}};
  EXPECT_EQ(parse_toc_nav(nav), expected);

  // No nav, a nav that never closes and a close before the open all give no entries.
  EXPECT_TRUE(parse_toc_nav("<p>no table of contents</p>").empty());
  EXPECT_TRUE(parse_toc_nav("<nav><li data-level=\"1\"><a href=\"#a\">A</a>").empty());
  EXPECT_TRUE(parse_toc_nav("</nav><nav><li data-level=\"1\"><a href=\"#a\">A</a></nav>").empty());
}

TEST(find_section_test, section_mode_returns_the_whole_section_element) {
  const std::string html = converted(
      "<h1>Paper</h1><p>abstract</p><h2>Introduction</h2><p>intro</p><h3>Scope</h3><p>s</p>"
      "<h4>Fine print</h4><p>fp</p><h2>Methods</h2><p>m</p>\n",
      true);
  const auto entries = parse_toc_nav(html);
  ASSERT_EQ(entries.size(), 4u);  // the level-4 heading is not in the table of contents

  // In section mode the whole section element comes back, with the deeper sections nested in it.
  const std::string introduction =
      "<section id=\"sec-introduction\"><h2>Introduction</h2><p>intro</p><section id=\"sec-scope\"><h3>Scope</h3>"
      "<p>s</p><section id=\"sec-fine-print\"><h4>Fine print</h4><p>fp</p></section></section></section>";
  struct Case {
    std::string name;
    std::optional<std::string> expected;
  };
  // Only entries are searched, so "Fine print", which is in the HTML but not in the table of
  // contents, is not found.
  const std::vector<Case> cases = {
      {"intro", introduction},         // slug prefix and words of the title
      {"Intro!", introduction},        // slug prefix alone
      {"INTRODUCTION", introduction},  // slug
      {"duct", introduction},          // words of the title
      {"methods", "<section id=\"sec-methods\"><h2>Methods</h2><p>m</p>\n</section>"},
      {"Fine print", std::nullopt},
      {"nowhere", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(find_section(html, entries, c.name), c.expected);
  }
  // An unbalanced section runs to the end of the document.
  EXPECT_EQ(find_section(" <section id=\"sec-a\"><h2>A</h2><section>x</section> ", {{"A", 0, 2, "sec-a"}}, "a"),
            "<section id=\"sec-a\"><h2>A</h2><section>x</section>");
}

TEST(find_section_test, page_mode_runs_to_the_next_heading_of_the_same_level) {
  // In page mode a section is cut from its heading to the next entry that is not deeper: "intro"
  // runs past its h3 Scope and stops at h2 Methods, across the page boundary.
  const std::string html = converted(
      "<section id=\"page-1\" data-page=\"1\"><h1>Paper</h1><h2>Introduction</h2><p>i</p><h3>Scope</h3><p>s</p>"
      "</section>\n<section id=\"page-2\" data-page=\"2\"><h2>Methods</h2><p>m</p></section>\n",
      false);
  const auto entries = parse_toc_nav(html);
  ASSERT_EQ(entries.size(), 4u);
  // The page comes from the data-page of the page section holding the heading.
  EXPECT_EQ(entries[3].page, 2u);

  const std::string introduction =
      "<h2 id=\"sec-introduction\">Introduction</h2><p>i</p><h3 id=\"sec-scope\">Scope</h3><p>s</p>"
      "</section>\n<section id=\"page-2\" data-page=\"2\">";
  EXPECT_EQ(find_section(html, entries, "intro"), introduction);
  EXPECT_EQ(find_section(html, entries, "INTRODUCTION"), introduction);
  EXPECT_EQ(find_section(html, entries, "duct"), introduction);
  EXPECT_EQ(find_section(html, entries, "scope"),
            "<h3 id=\"sec-scope\">Scope</h3><p>s</p></section>\n<section id=\"page-2\" data-page=\"2\">");
  EXPECT_EQ(find_section(html, entries, "methods"), "<h2 id=\"sec-methods\">Methods</h2><p>m</p></section>");

  // An entry whose anchor is missing finds nothing; a missing next anchor
  // lets the section run to the end of the body.
  EXPECT_EQ(find_section(html, {{"Ghost", 1, 2, "sec-ghost"}}, "ghost"), std::nullopt);
  // The entry after Introduction has no anchor in the HTML, so nothing stops the cut before the
  // end of the body.
  const std::vector<OutlineEntry> stale = {entries[1], {"Gone", 2, 2, "sec-gone"}};
  EXPECT_EQ(find_section(html, stale, "intro"),
            "<h2 id=\"sec-introduction\">Introduction</h2><p>i</p><h3 id=\"sec-scope\">Scope</h3><p>s</p>"
            "</section>\n<section id=\"page-2\" data-page=\"2\"><h2 id=\"sec-methods\">Methods</h2><p>m</p></section>");
}

}  // namespace
}  // namespace quirelle
