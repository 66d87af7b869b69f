/*
 * Checks the removal of running headers and footers. running_key reduces a line to its letters,
 * running_keys gathers the keys that recur across pages' spans, and remove_running_lines drops the
 * lines of a page that match them. A key counts only when enough pages carry it. Lines are removed
 * only at the height of the page bands and only when not set larger than the body.
 */
#include <gtest/gtest.h>

#include "html/page/running_lines.h"

namespace quirelle {
namespace {

Span span(std::string text, float x, float y, float size = 10) {
  Span s;
  s.text = std::move(text);
  s.x = x;
  s.y = y;
  s.size = size;
  // Six points wide per byte.
  s.width = 6 * float(s.text.size());
  return s;
}

// A page of body lines from 700 down to 100, with a footer at 40.
std::vector<Span> page(int n, std::string footer) {
  std::vector<Span> spans;
  // Fifty body lines run 12 points apart from 700 down to 112, and the 8-point footer sits at 40.
  for (int i = 0; i < 50; ++i) spans.push_back(span("body line " + std::to_string(n * 100 + i), 72, 700 - 12 * float(i)));
  spans.push_back(span(std::move(footer), 72, 40, 8));
  return spans;
}

TEST(RunningLinesTest, KeysAreTheLettersWithoutNumbers) {
  EXPECT_EQ(running_key("Rapport final_2021 \u00B7 page 3"), running_key("Rapport final_2021 \u00B7 page 14"));
  EXPECT_EQ(running_key("Page 3 of 12"), "pageof");
  EXPECT_EQ(running_key("\u00C9T\u00C9 2021"), "");  // too few letters
}

TEST(RunningLinesTest, FootersOnEnoughPagesAreFound) {
  struct Case {
    const char* name;
    int pages;
    int with_footer;
    bool found;
  };
  // The footer is found on 4 of 4 pages and 3 of 30, but not on 2 of 4 or 3 of 40. Three pages are
  // needed, and they must make at least a tenth of the pages.
  const std::vector<Case> cases = {
      {"every page", 4, 4, true},
      {"three pages", 30, 3, true},
      {"two pages", 4, 2, false},
      {"under a tenth", 40, 3, false},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<Span>> pages;
    for (int n = 0; n < c.pages; ++n)
      pages.push_back(page(n, n < c.with_footer ? "Annual report, page " + std::to_string(n + 1) : "x"));
    std::vector<const std::vector<Span>*> pointers;
    // The pointers address elements of pages, which is filled beforehand, so it does not
    // reallocate afterwards.
    for (const auto& p : pages) pointers.push_back(&p);
    const auto keys = running_keys(pointers);
    std::vector<TextLine> lines(2);
    lines[0].runs = {TextRun{"Body text", std::nullopt, false, false, 0}};
    lines[0].y = 700;
    lines[0].size = 10;
    lines[1].runs = {TextRun{"Annual report, page 9", std::nullopt, false, false, 0}};
    lines[1].y = 40;
    lines[1].size = 8;
    // Only the 8-point line at 40 can go; the body line at 700 is kept either way.
    remove_running_lines(lines, keys, 10);
    EXPECT_EQ(lines.size(), c.found ? 1u : 2u) << c.name;
  }
}

TEST(RunningLinesTest, OnlyLinesInTheBandsAndNoTitlesAreRemoved) {
  std::vector<std::vector<Span>> pages;
  for (int n = 0; n < 4; ++n) pages.push_back(page(n, "Annual report"));
  std::vector<const std::vector<Span>*> pointers;
  for (const auto& p : pages) pointers.push_back(&p);
  const auto keys = running_keys(pointers);
  auto line = [](std::string text, float y, float size) {
    TextLine l;
    l.runs = {TextRun{std::move(text), std::nullopt, false, false, 0}};
    l.y = y;
    l.size = size;
    return l;
  };
  // The same words in the middle of the page, or as a large title at the
  // footer's height, stay.
  std::vector<TextLine> lines = {line("Top", 700, 10), line("Annual report", 400, 10), line("Annual report", 40, 24)};
  remove_running_lines(lines, keys, 10);
  EXPECT_EQ(lines.size(), 3u);
}

}  // namespace
}  // namespace quirelle
