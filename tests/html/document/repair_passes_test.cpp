/*
 * Drives the HTML repair passes with string-in, string-out tables. Each case pairs an input with
 * the exact expected output. An unchanged expected string means the pass must leave that input
 * alone. heading_key is checked alone and then underlies the running-header cases, where headings
 * repeated three times are demoted to paragraphs.
 */
#include "html/document/repair_passes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quirelle {
namespace {

struct Case {
  std::string input;
  std::string expected;
};

// Works with any callable that takes the input string and returns the repaired string, so plain
// functions such as merge_lists fit directly.
template <typename Pass>
void expect_cases(Pass pass, const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    // Without the trace, a failing EXPECT_EQ inside the loop would not show which input produced
    // it.
    SCOPED_TRACE(c.input);
    EXPECT_EQ(pass(c.input), c.expected);
  }
}

// Builds the three-fold repetitions that the running-header and list cases need. A times value of
// zero or less yields an empty string.
std::string repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// The leading number or first word is dropped and the rest is lower-cased, with tags removed and
// white space collapsed. For example, "3.2 Related Work" becomes "related work", and "IV. ÜBER
// Alles" loses "IV." and lower-cases the non-ASCII Ü. "Results" has nothing left after its first
// word, so its key is empty.
TEST(heading_key_test, drops_the_number_or_first_word_and_normalises_the_rest) {
  expect_cases(heading_key, {
                                {"3.2 Related Work", "related work"},
                                {"Results", ""},
                                {"  <b>1</b>  Intro\u00a0 <i>Part</i>\n", "intro part"},
                                {"IV. \u00dcBER Alles", "\u00fcber alles"},
                                {"\u00b2\u2167.x Tail", "tail"},  // No and Nl numbers count as digits
                                {"", ""},
                            });
}

// Three headings with the same key are demoted, while two at different levels stay. An empty key,
// as for "Results", or a key under four bytes, as for "abc", never demotes. Differing dotted
// numbers with the same words are kept, but an identical "2.1" repeated three times is a running
// header.
TEST(demote_running_headers_test, repeated_headings_become_paragraphs) {
  expect_cases(demote_running_headers,
               {
                   {"<h2>1 Introduction</h2><h2>2 Introduction</h2>x<h2>3 Introduction</h2>",
                    "<p>1 Introduction</p><p>2 Introduction</p>x<p>3 Introduction</p>"},
                   // The first level-1 occurrence is the title and survives.
                   {"<h1>1 Introduction</h1><h1>2 Introduction</h1><h1>3 Introduction</h1>",
                    "<h1>1 Introduction</h1><p>2 Introduction</p><p>3 Introduction</p>"},
                   // Only level-1 headings count as an earlier title.
                   {"<h2>A Journal Name</h2><h1>B Journal Name</h1><h1>C Journal Name</h1>",
                    "<p>A Journal Name</p><h1>B Journal Name</h1><p>C Journal Name</p>"},
                   {"<h2>1 Results</h2><h3>2 Results</h3>", "<h2>1 Results</h2><h3>2 Results</h3>"},
                   // A subsection that recurs in every part under its own number is real.
                   {"<h3>2.1. Weekly procedure</h3><h3>3.1. Weekly procedure</h3><h3>4.1. Weekly procedure</h3>",
                    "<h3>2.1. Weekly procedure</h3><h3>3.1. Weekly procedure</h3><h3>4.1. Weekly procedure</h3>"},
                   // The same dotted number with the same words is a running header.
                   {repeat("<h3>2.1 Weekly procedure</h3>", 3), repeat("<p>2.1 Weekly procedure</p>", 3)},
                   {repeat("<h2>Results</h2>", 3), repeat("<h2>Results</h2>", 3)},
                   {repeat("<h2>1 Abc</h2>", 3), repeat("<h2>1 Abc</h2>", 3)},  // key under 4 bytes
                   // Tags with attributes, mismatched or missing closings are not headings.
                   {repeat("<h2 id=\"a\">1 Journal</h2>", 3), repeat("<h2 id=\"a\">1 Journal</h2>", 3)},
                   {repeat("<h2>1 Journal</h3>", 3), repeat("<h2>1 Journal</h3>", 3)},
                   {"<h7>x</h7><h2>unclosed", "<h7>x</h7><h2>unclosed"},
               });
}

// Adjacent links to the same href are merged when only white space separates them. Non-ASCII space
// such as U+2003 also counts, and the gap is kept inside the merged link. A comma or a stray
// closing tag between them blocks the merge, as does an unterminated href.
TEST(merge_split_links_test, joins_neighbouring_links_to_the_same_target) {
  expect_cases(merge_split_links,
               {
                   {"<a href=\"#x\">a</a> <a href=\"#x\">b</a>", "<a href=\"#x\">a b</a>"},
                   {"<a href=\"u\">a</a>\n<a href=\"u\">b</a>\u2003<a href=\"u\">c</a>.",
                    "<a href=\"u\">a\nb\u2003c</a>."},
                   {"<a href=\"#x\">a</a> <a href=\"#y\">b</a>", "<a href=\"#x\">a</a> <a href=\"#y\">b</a>"},
                   {"<a href=\"#x\">a</a>, <a href=\"#x\">b</a>", "<a href=\"#x\">a</a>, <a href=\"#x\">b</a>"},
                   // A closed link is no longer current.
                   {"<a href=\"#x\">a</a>.</a> <a href=\"#x\">b</a>", "<a href=\"#x\">a</a>.</a> <a href=\"#x\">b</a>"},
                   {"</a> <a href=\"#x\">b</a>", "</a> <a href=\"#x\">b</a>"},
                   {"<a href=\"#x\">a</a> <a href=\"#x", "<a href=\"#x\">a</a> <a href=\"#x"},
               });
}

// A list closed and reopened with the same tag is rejoined. White space or up to three short
// paragraphs in between are folded into the last item after a space. For example,
// "<li>a</li></ul><p>c</p><ul><li>b" becomes "<li>a c</li><li>b". A start attribute alone is
// dropped, because the list numbers on from the page before.
TEST(merge_lists_test, joins_lists_split_by_a_break) {
  expect_cases(merge_lists,
               {
                   {"<ul><li>a</li></ul>\n<ul><li>b</li></ul>", "<ul><li>a </li><li>b</li></ul>"},
                   {"<li>a</li></ul><p>c</p><ul><li>b", "<li>a c</li><li>b"},
                   {"<li>a</li></ol> <p>c</p>\t<p><b>d</b></p>\r\n<p>e</p><ol><li>b", "<li>a c <b>d</b> e</li><li>b"},
                   {"<li>a</li></ol>\n<ol><li>b</li></ol>", "<li>a </li><li>b</li></ol>"},
                   // Numbered on from the page before.
                   {"<li>a</li></ol>\n<ol start=\"3\"><li>b</li></ol>", "<li>a </li><li>b</li></ol>"},
                   {"<li>a</li></ul><p>see <a href=\"x:\">y</a></p><ul><li>b", "<li>a see <a href=\"x:\">y</a></li><li>b"},
                   {"<li>a</li></ul><p></p><ul><li>b", "<li>a </li><li>b"},
                   {"<li>a</li></ul><p>" + std::string(399, 'w') + "</p><ul><li>b",
                    "<li>a " + std::string(399, 'w') + "</li><li>b"},
               });
  // Each of these stays as it is.
  const std::vector<std::string> kept = {
      "<li>a</li></ul><p>as follows:</p><ul><li>b",
      "<li>a</li></ul><p>as <i>follows:</i> \u00a0</p><ul><li>b",
      "<li>a</li></ul><p>" + std::string(400, 'w') + "</p><ul><li>b",
      "<li>a</li></ul>" + repeat("<p>c</p>", 4) + "<ul><li>b",
      "<li>a</li></ul><ol><li>b",
      "<li>a</li></ol><ol start=\"3\" dir=\"rtl\"><li>b",
      "<li>a</li></ol><ol start=\"x\"><li>b",
      "<li>a</li></ul><h2>x</h2><ul><li>b",
      "<li>a</li></ul>\u00a0<ul><li>b",  // only ASCII white space may stand between
      "<li>a</li></ul><p>c",
  };
  // Blocking cases: a paragraph ending in a colon, 400 or more bytes, four paragraphs, a change of
  // list type, extra or non-numeric attributes, a heading, a non-breaking space, or no reopening
  // list.
  for (const auto& html : kept) EXPECT_EQ(merge_lists(html), html);
}

// Neighbouring short formula-like paragraphs merge into the first, separated by a space and with
// their inline tags kept. The length limit is 60 bytes: sixty '1' characters join, sixty-one do
// not. Text outside the paragraphs, a blank paragraph or an unclosed one stops the run.
TEST(merge_formula_paragraphs_test, joins_runs_of_formula_fragments) {
  expect_cases(merge_formula_paragraphs,
               {
                   {"<p>x = 1</p>\n<p>(3)</p>", "<p>x = 1 (3)</p>"},
                   {"<p>\u03b1</p> <p><i>n</i></p>\u2003<p>42</p>\n<p>Body text here.</p>",
                    "<p>\u03b1 <i>n</i> 42</p>\n<p>Body text here.</p>"},
                   {"<p>x = 1</p>\n", "<p>x = 1</p>\n"},
                   {"<p>x = 1</p><p>a sum is</p><p>(3)</p>", "<p>x = 1</p><p>a sum is</p><p>(3)</p>"},
                   {"<p>x = 1</p><p>sin x + cos y</p>", "<p>x = 1</p><p>sin x + cos y</p>"},
                   // One word and no symbol is prose; a long fragment is not a formula.
                   {"<p>x = 1</p><p>where</p>", "<p>x = 1</p><p>where</p>"},
                   {"<p>=</p><p>" + std::string(61, '1') + "</p>", "<p>=</p><p>" + std::string(61, '1') + "</p>"},
                   {"<p>=</p><p>" + std::string(60, '1') + "</p>", "<p>= " + std::string(60, '1') + "</p>"},
                   {"<p>(1)</p>x<p>(2)</p>", "<p>(1)</p>x<p>(2)</p>"},
                   {"<p>(1)</p><p> </p>", "<p>(1)</p><p> </p>"},
                   {"<p>(1)</p><p>(2)", "<p>(1)</p><p>(2)"},
               });
}

// A media figure and a caption figure merge when only white space separates them, in either order.
// The media always comes before the figcaption. The caption figure's attributes win when it has
// any; otherwise the media figure's attributes stay.
TEST(merge_figures_test, joins_an_image_figure_with_its_caption_figure) {
  const std::string image = "<figure><img src=\"a\" /></figure>";
  const std::string svg = "<figure id=\"f1\"><svg></svg></figure>";
  const std::string caption = "<figure id=\"cap\"><figcaption>Fig 1</figcaption></figure>";
  expect_cases(merge_figures,
               {
                   {image + "\n" + caption + "<p>x</p>",
                    "<figure id=\"cap\"><img src=\"a\" /><figcaption>Fig 1</figcaption></figure><p>x</p>"},
                   {caption + " " + image, "<figure id=\"cap\"><img src=\"a\" /><figcaption>Fig 1</figcaption></figure>"},
                   // The caption figure has no attributes: the media figure's stay.
                   {svg + "<figure ><figcaption>c</figcaption></figure>",
                    "<figure id=\"f1\"><svg></svg><figcaption>c</figcaption></figure>"},
                   {image + image, image + image},
                   {image + "<p>x</p>" + caption, image + "<p>x</p>" + caption},
                   {caption + caption, caption + caption},
                   // Already whole figures stay; the third one is not pulled in.
                   {image + caption + caption,
                    "<figure id=\"cap\"><img src=\"a\" /><figcaption>Fig 1</figcaption></figure>" + caption},
                   {"<figcaption>x</figcaption></figure>", "<figcaption>x</figcaption></figure>"},
                   {"<figure><img>", "<figure><img>"},
               });
}

// A repeated id gets "-2", "-3" and so on appended to its full value. Values occurring anywhere in
// the document, even later, are skipped. So with x, x, x-2, the second x becomes x-3, and a
// repeated x-2 becomes x-2-2. A data-id value counts as taken too, and an empty id becomes "-2".
TEST(deduplicate_ids_test, every_id_comes_out_unique) {
  expect_cases(deduplicate_ids,
               {
                   {"<a id=\"x\"></a><a id=\"x\"></a><a id=\"x\"></a>",
                    "<a id=\"x\"></a><a id=\"x-2\"></a><a id=\"x-3\"></a>"},
                   // A renamed id must not take a value present later on.
                   {"<a id=\"x\"></a><a id=\"x\"></a><a id=\"x-2\"></a>",
                    "<a id=\"x\"></a><a id=\"x-3\"></a><a id=\"x-2\"></a>"},
                   {"<a id=\"x-3\"><a id=\"x\"><a id=\"x\"><a id=\"x\"><a id=\"x-2\">",
                    "<a id=\"x-3\"><a id=\"x\"><a id=\"x-4\"><a id=\"x-5\"><a id=\"x-2\">"},
                   {"<a id=\"x\"><a id=\"x\"><a id=\"x-2\"><a id=\"x-2\">",
                    "<a id=\"x\"><a id=\"x-3\"><a id=\"x-2\"><a id=\"x-2-2\">"},
                   {"<p data-id=\"f\"></p><a id=\"f\">", "<p data-id=\"f\"></p><a id=\"f-2\">"},
                   {"<a id=\"\"><a id=\"\">", "<a id=\"\"><a id=\"-2\">"},
                   {"<a id=\"x\"><a id=\"x", "<a id=\"x\"><a id=\"x"},
               });
}

}  // namespace
}  // namespace quirelle
