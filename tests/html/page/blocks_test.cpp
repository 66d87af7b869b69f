#include <gtest/gtest.h>

#include "html/page/blocks.h"
#include "html/page/list_facts.h"

namespace quirelle {
namespace {

constexpr float body = 10;

TextRun plain(std::string text) { return TextRun{std::move(text), std::nullopt, false, false, 0}; }
TextRun bold(std::string text) { return TextRun{std::move(text), std::nullopt, true, false, 0}; }

TextLine line(std::vector<TextRun> runs, float y, float x0 = 72, float size = body) {
  TextLine l;
  l.runs = std::move(runs);
  l.y = y;
  l.x0 = x0;
  l.x_end = x0 + 400;
  l.size = size;
  return l;
}
TextLine text(std::string t, float y, float x0 = 72, float size = body) { return line({plain(std::move(t))}, y, x0, size); }
TextLine mono(std::string t, float y, float x0 = 72) {
  TextLine l = text(std::move(t), y, x0);
  l.is_mono = true;
  return l;
}

std::string render(const std::vector<TextLine>& lines, float title_size = 0) {
  std::string out;
  render_blocks(lines, body, title_size, out);
  return out;
}

TEST(BlocksTest, FootnotesAtTheBottomBecomeAnAside) {
  const std::vector<TextLine> lines = {
      text("Body text of the page.", 700), text("More body text.", 688),
      text("1 First note text", 100, 72, 8), text("2 Second note", 92, 72, 8), text("continues here", 84, 72, 8)};
  EXPECT_EQ(render(lines),
            "<p>Body text of the page. More body text.</p>"
            "<aside><p>1. First note text</p><p>2. Second note continues here</p></aside>");
}

TEST(BlocksTest, AsidesNeedTwoToTwelveSmallLinesLowOnThePage) {
  const std::vector<TextLine> single = {text("Body text.", 700), text("1 Lone note", 100, 72, 8)};
  EXPECT_EQ(render(single), "<p>Body text. 1 Lone note</p>");
  // One line is a note when a sentence follows its number.
  const std::vector<TextLine> sentence = {text("Body text.", 700),
                                          text("1The figures come from the annual reports.", 100, 72, 8)};
  EXPECT_EQ(render(sentence), "<p>Body text.</p><aside><p>1. The figures come from the annual reports.</p></aside>");
  // Small lines alone (under a table) make a note when the first starts one.
  const std::vector<TextLine> alone = {text("2 The trial ran for two whole weeks.", 100, 72, 8),
                                       text("Page 1", 80, 300, 8)};
  EXPECT_EQ(render(alone), "<aside><p>2. The trial ran for two whole weeks. Page 1</p></aside>");
  const std::vector<TextLine> short_footer = {text("3 Annual report", 100, 72, 8), text("Page 1", 80, 300, 8)};
  EXPECT_EQ(render(short_footer), "<p>3 Annual report</p><p>Page 1</p>");

  std::vector<TextLine> thirteen = {text("Body text.", 700)};
  for (int i = 0; i < 13; ++i) thirteen.push_back(text("small", 200 - 9.0f * float(i), 72, 8));
  EXPECT_EQ(render(thirteen).find("<aside>"), std::string::npos);

  std::vector<TextLine> twelve(thirteen.begin(), thirteen.end() - 1);
  EXPECT_NE(render(twelve).find("<aside>"), std::string::npos);

  // High on the page, small lines are not footnotes.
  const std::vector<TextLine> high = {text("Small caption line", 700, 72, 8), text("and another", 691, 72, 8),
                                      text("Body text.", 100)};
  EXPECT_EQ(render(high), "<p>Small caption line and another Body text.</p>");
}

TEST(BlocksTest, NumberedLineIsAHeadingUnlessAListFollows) {
  const TextLine first = text("1. Introduction to Methods", 700, 72, 12);
  EXPECT_EQ(render({first, text("Some body text follows.", 680)}),
            "<h2>1. Introduction to Methods</h2><p>Some body text follows.</p>");
  EXPECT_EQ(render({first, text("2. Second Item Here", 686, 72, 12), text("3. Third Item Here", 672, 72, 12)}),
            "<ol><li>Introduction to Methods</li><li>Second Item Here</li><li>Third Item Here</li></ol>");
}

TEST(BlocksTest, OrderedListAfterAColon) {
  EXPECT_EQ(render({text("Consider the two cases:", 700), text("1. First Case Here", 688),
                    text("2. Second Case Here", 676)}),
            "<p>Consider the two cases:</p><ol><li>First Case Here</li><li>Second Case Here</li></ol>");
}

TEST(BlocksTest, ReferenceWithYearOrInitialsIsParagraphText) {
  EXPECT_EQ(render({text("1. Smith, J. and Doe, A. B. (2019) A Title.", 700)}),
            "<p>1. Smith, J. and Doe, A. B. (2019) A Title.</p>");
  EXPECT_EQ(render({text("\u2022 A. B. Smith and C. D. Jones", 700)}), "<p>\u2022 A. B. Smith and C. D. Jones</p>");
}

TEST(BlocksTest, MonospacedLinesFormOneCodeBlock) {
  EXPECT_EQ(render({mono("if (a < b) {", 700), mono("  return \"x\";", 688), mono("}", 676),
                    mono("\u2022 item after the code", 664)}),
            "<pre><code>if (a &lt; b) {\n  return &quot;x&quot;;\n}\n</code></pre>"
            "<ul><li>item after the code</li></ul>");
}

TEST(BlocksTest, CodeKeepsTheIndentationOfItsLinePositions) {
  // Lines placed by position, 6 points per character: each indent of 24
  // points is four spaces.
  auto placed = [](std::string t, float y, float x0) {
    TextLine l = mono(t, y, x0);
    l.x_end = x0 + 6 * float(t.size());
    return l;
  };
  EXPECT_EQ(render({placed("def f(xs):", 700, 72), placed("for x in xs:", 688, 96), placed("print(x)", 676, 120),
                    placed("return xs", 664, 96.4f), placed("", 652, 72), placed("f([])", 640, 72)}),
            "<pre><code>def f(xs):\n    for x in xs:\n        print(x)\n    return xs\n\nf([])\n</code></pre>");
  // A step of two lines down shows an empty line.
  EXPECT_EQ(render({placed("import math", 700, 72), placed("def f():", 676, 72), placed("pass", 664, 96)}),
            "<pre><code>import math\n\ndef f():\n    pass\n</code></pre>");
  // The block's left edge is its leftmost line, wherever the first starts.
  EXPECT_EQ(render({placed("inner", 700, 84), placed("outer", 688, 72)}),
            "<pre><code>  inner\nouter\n</code></pre>");
}

TEST(BlocksTest, MonospacedItemLookalikeWithAYearStaysCode) {
  // Not a list item (it holds a year) and monospaced: it opens the code block
  // itself, so nothing is lost and no block is empty.
  EXPECT_EQ(render({mono("1. released in 1999", 700), mono("x = 1", 688), mono("2. step two of it", 676)}),
            "<pre><code>1. released in 1999\nx = 1\n</code></pre><ol start=\"2\"><li>step two of it</li></ol>");
  EXPECT_EQ(render({mono("1. A. B. Smith", 700)}), "<pre><code>1. A. B. Smith\n</code></pre>");
}

TEST(BlocksTest, FirstLineIndentStartsParagraphs) {
  EXPECT_EQ(render({text("First paragraph starts", 700, 90), text("and goes on", 688), text("to its end.", 676),
                    text("Second paragraph starts", 664, 90), text("and goes on", 652), text("to its end.", 640)}),
            "<p>First paragraph starts and goes on to its end.</p>"
            "<p>Second paragraph starts and goes on to its end.</p>");
}

TEST(BlocksTest, HangingIndentBibliography) {
  EXPECT_EQ(render({text("Adams, D. A book about", 700), text("many things.", 688, 90), text("and more.", 676, 90),
                    text("Brown, E. Another book", 664), text("about less.", 652, 90), text("and so on.", 640, 90)}),
            "<p>Adams, D. A book about many things. and more.</p>"
            "<p>Brown, E. Another book about less. and so on.</p>");
}

TEST(BlocksTest, WideGapSeparatesParagraphs) {
  EXPECT_EQ(render({text("one", 700), text("two", 688), text("three", 676), text("four", 652), text("five", 640)}),
            "<p>one two three</p><p>four five</p>");
}

TEST(BlocksTest, LineHigherThanItsPredecessorEndsTheGroup) {
  // The top of the next column; the paragraph itself stays open.
  EXPECT_EQ(render({text("left one", 700), text("left two", 688), text("right one", 700, 320)}),
            "<p>left one left two right one</p>");
}

TEST(BlocksTest, ListItemsArePlainTextWithContinuations) {
  EXPECT_EQ(render({line({plain("\u2022 "), bold("Key"), plain(" point")}, 700), text("\u2022 Second point", 688),
                    text("wraps here", 676, 80), text("Back to text.", 650)}),
            "<ul><li>Key point</li><li>Second point wraps here</li></ul><p>Back to text.</p>");
  EXPECT_EQ(render({text("- not a list item", 700)}), "<p>- not a list item</p>");
  EXPECT_EQ(render({text("* one two three words", 700), text("* four five six words", 688)}),
            "<ul><li>one two three words</li><li>four five six words</li></ul>");
  // A bare marker is the end of the previous line, not an empty item.
  EXPECT_EQ(render({text("as indicated in Table 3-", 700), text("5.", 688), text("\u2022", 676)}),
            "<p>as indicated in Table 3-5. \u2022</p>");
}

TEST(BlocksTest, HeadingsAndRunInHeadings) {
  EXPECT_EQ(render({line({bold("4.1 Setup."), plain(" We run the model")}, 700), text("twice over.", 688)}),
            "<h3><b>4.1 Setup.</b></h3><p>We run the model twice over.</p>");
  EXPECT_EQ(render({text("Paper Title Words", 700, 72, 20)}, 20), "<h1>Paper Title Words</h1>");
  EXPECT_EQ(render({text("Paper Title Words", 700, 72, 20)}, 12), "<h2>Paper Title Words</h2>");
  EXPECT_EQ(render({text("Some text before", 700), line({bold("Introduction")}, 680), text("After.", 668)}),
            "<p>Some text before</p><h2><b>Introduction</b></h2><p>After.</p>");
}

// Lines that share a baseline with their neighbour are pieces of a row: a
// contents entry with its page number set apart, or the header cells of a
// table that was not detected as one.
TEST(BlocksTest, RowPiecesAreNoHeadings) {
  TextLine entry = text("1.1. Page titles", 550, 63);
  entry.x_end = 200;
  EXPECT_EQ(render({line({bold("Contents")}, 580, 63, 15), entry,
                    text("2", 550, 527)}),
            "<h2><b>Contents</b></h2><p>1.1. Page titles</p><p>2</p>");
  TextLine status = line({bold("Status")}, 600, 72);
  status.x_end = 110;
  TextLine meaning = line({bold("Meaning")}, 600, 200);
  EXPECT_EQ(render({status, meaning, text("OK", 585, 72)}).find("<h"), std::string::npos);
  // A heading alone on its baseline stays one.
  EXPECT_EQ(render({line({bold("Method")}, 600), text("We did it.", 585)}),
            "<h4><b>Method</b></h4><p>We did it.</p>");
}

// A bold label ("Warning.") opens a paragraph of its own and ends a list
// item before it, but is no heading.
TEST(BlocksTest, BoldLabelsStartParagraphs) {
  EXPECT_EQ(render({text("Text of the page.", 700), line({bold("Warning."), plain(" Never open it.")}, 688)}),
            "<p>Text of the page.</p><p><b>Warning.</b> Never open it.</p>");
  EXPECT_EQ(render({text("\u2022 Dry fuel", 700), line({bold("Tip."), plain(" Light it early.")}, 688)}),
            "<ul><li>Dry fuel</li></ul><p><b>Tip.</b> Light it early.</p>");
}

// A heading set over two lines is one heading; a word broken at the line
// end is joined. A numbered heading or body text below stays apart.
TEST(BlocksTest, HeadingOverTwoLines) {
  EXPECT_EQ(render({line({bold("2 Experiment 1: household")}, 700, 72, 14), line({bold("size")}, 683, 72, 14),
                    text("Body text.", 660)}),
            "<h2><b>2 Experiment 1: household</b> <b>size</b></h2><p>Body text.</p>");
  EXPECT_EQ(render({line({bold("3 Experiment 2: waning im-")}, 700, 72, 14), line({bold("munity")}, 683, 72, 14)}),
            "<h2><b>3 Experiment 2: waning immunity</b></h2>");
  EXPECT_EQ(render({line({bold("2 Methods")}, 700, 72, 14), line({bold("2.1 Sampling")}, 683, 72, 14)}),
            "<h2><b>2 Methods</b></h2><h3><b>2.1 Sampling</b></h3>");
  EXPECT_EQ(render({line({bold("Comparer avec la station")}, 700, 72, 14), text("officielle", 683)}),
            "<h3><b>Comparer avec la station</b></h3><p>officielle</p>");
}

TEST(BlocksTest, BrokenWordsAreJoinedAndBlankLinesAddNothing) {
  EXPECT_EQ(render({text("an exam-", 700), text("  ", 688), text("ple of non-", 676), text("linear text", 664)}),
            "<p>an example of non-linear text</p>");
  EXPECT_EQ(render({}), "");
}

TEST(BlocksListTest, ListMarkers) {
  struct Case {
    const char* text;
    ListMarker expected;
  };
  const std::vector<Case> cases = {
      {"\u2022 item", ListMarker::bullet},          {"  \u25E6 item", ListMarker::bullet},
      {"\u2023item", ListMarker::bullet},           {"\u0095 item", ListMarker::bullet},
      {"* one two three words", ListMarker::bullet}, {"\u2013 dash item with words", ListMarker::bullet},
      {"* x", ListMarker::none},                    {"\u00B7 a b c", ListMarker::none},
      {"*emphasis on it all", ListMarker::none},    {"- hyphen item with words", ListMarker::none},
      {"1. Intro", ListMarker::numbered},           {"12) item", ListMarker::numbered},
      {"7.", ListMarker::numbered},                 {"123. item", ListMarker::none},
      {"3.14 is pi", ListMarker::none},             {"a. item", ListMarker::none},
      {"", ListMarker::none},                       {"   ", ListMarker::none},
      // Dingbats, geometric shapes, symbol-font private-use codes and the C1
      // controls of unmapped bullet glyphs.
      {"\u2713 checked", ListMarker::bullet},       {"\u27A2 arrow", ListMarker::bullet},
      {"\u2756 diamonds", ListMarker::bullet},      {"\u25A0 square", ListMarker::bullet},
      {"\uF0B7 symbol font", ListMarker::bullet},   {"\u0088 type 3 glyph", ListMarker::bullet},
      {"\u2192 an arrow in text", ListMarker::none},
      // Letters, roman numerals and brackets.
      {"a) first", ListMarker::numbered},           {"(b) second", ListMarker::numbered},
      {"(iii) third", ListMarker::numbered},        {"iv) fourth", ListMarker::numbered},
      {"[12] A. Author, Title", ListMarker::numbered}, {"(2) two", ListMarker::numbered},
      {"[a] letter", ListMarker::none},             {"(see) below", ListMarker::none},
      {"ab) two letters", ListMarker::none},        {"(1998) a year", ListMarker::none},
      {"(b)nothing after", ListMarker::none},
  };
  for (const Case& c : cases) EXPECT_EQ(list_marker(c.text), c.expected) << c.text;
}

TEST(BlocksListTest, ItemNumbers) {
  EXPECT_EQ(item_number("1. x"), 1);
  EXPECT_EQ(item_number("12) x"), 12);
  EXPECT_EQ(item_number("7."), 7);
  EXPECT_EQ(item_number("3.14"), std::nullopt);
  EXPECT_EQ(item_number(" 1. x"), std::nullopt);
  EXPECT_EQ(item_number("100. x"), std::nullopt);
  EXPECT_EQ(item_number("[3] x"), 3);
  EXPECT_EQ(item_number("(c) x"), 3);
  EXPECT_EQ(item_number("(iv) x"), 4);
}

TEST(BlocksListTest, ItemsOfEveryKindBecomeLists) {
  TextLine shaped = text("Painted bullet item", 700, 90);
  shaped.shape_bullet = true;
  TextLine second = text("Second painted item", 688, 90);
  second.shape_bullet = true;
  struct Case {
    const char* name;
    std::vector<TextLine> lines;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"shape bullets", {shaped, second}, "<ul><li>Painted bullet item</li><li>Second painted item</li></ul>"},
      // Bold and short, but after a bullet: an item, not a heading.
      {"bold item", {line({plain("\u2022 "), bold("Important dates")}, 700), text("\u2022 More dates", 688)},
       "<ul><li>Important dates</li><li>More dates</li></ul>"},
      {"broken word",
       {text("\u2022 the annual gen-", 700), text("eral meeting", 688, 80)},
       "<ul><li>the annual general meeting</li></ul>"},
      {"dingbat bullets",
       {text("\u2713 Bring water", 700), text("\u2713 Bring a map", 688)},
       "<ul><li>Bring water</li><li>Bring a map</li></ul>"},
      {"letters",
       {text("Choose:", 712), text("a) the first way", 700), text("b) the second way", 688)},
       "<p>Choose:</p><ol><li>the first way</li><li>the second way</li></ol>"},
      // A reference list keeps its years and initials.
      {"references",
       {text("[1] R. de Dear and G. Brager, A model, 1998.", 700), text("continued here.", 688, 85),
        text("[2] S. Teli and P. James, Comfort, 2012.", 676)},
       "<ol><li>R. de Dear and G. Brager, A model, 1998. continued here.</li>"
       "<li>S. Teli and P. James, Comfort, 2012.</li></ol>"},
      {"nested by indent",
       {text("\u2022 Outer one", 700), text("\u25E6 Inner one", 688, 90), text("\u25E6 Inner two", 676, 90),
        text("\u2022 Outer two", 664)},
       "<ul><li>Outer one<ul><li>Inner one</li><li>Inner two</li></ul></li><li>Outer two</li></ul>"},
      {"two levels deep, closed at the end",
       {text("Steps:", 712), text("1. Step one", 700), text("a) detail", 688, 90), text("\u2022 finer", 676, 108)},
       "<p>Steps:</p><ol><li>Step one<ol><li>detail<ul><li>finer</li></ul></li></ol></li></ol>"},
      // The top of the next column is not a nested list.
      {"next column",
       {text("\u2022 Left item", 200), text("\u2022 Right item", 700, 320)},
       "<ul><li>Left item</li><li>Right item</li></ul>"},
  };
  for (const Case& c : cases) EXPECT_EQ(render(c.lines), c.expected) << c.name;
}

TEST(BlocksListTest, Guards) {
  const std::vector<TextLine> run = {text("1. One", 700), text("2. Two", 690), text("3. Three", 680)};
  EXPECT_TRUE(in_numbered_list(run, 0));
  EXPECT_TRUE(in_numbered_list(run, 2));
  EXPECT_FALSE(list_after_colon(run, 1));
  // Bold or colon lines do not count towards a run.
  std::vector<TextLine> labelled = run;
  labelled[1] = text("2. Two: more", 690);
  EXPECT_FALSE(in_numbered_list(labelled, 0));

  std::vector<TextLine> colon = {text("Steps:", 710), text("1. One", 700), text("Text between", 695),
                                 text("2. Two", 690), text("3. Three", 680)};
  EXPECT_TRUE(list_after_colon(colon, 1));
  EXPECT_TRUE(list_after_colon(colon, 4));
  EXPECT_FALSE(list_after_colon(colon, 2));
  colon[0] = text("Steps", 710);
  EXPECT_FALSE(list_after_colon(colon, 4));

  // A larger numbered line over a list of steps is not one of them.
  const std::vector<TextLine> headed = {text("2. Methods", 720, 72, 16), text("1. One", 700), text("2. Two", 690),
                                        text("3. Three", 680)};
  EXPECT_FALSE(in_numbered_list(headed, 0));
  EXPECT_TRUE(in_numbered_list(headed, 2));
}

TEST(BlocksListTest, NeighbouringItemsContinueAList) {
  // "3." and "4." at the top of a page: too few numbers for a run, but two
  // items of one list, not two headings.
  const auto facts = [](const std::vector<TextLine>& lines) { return list_facts(lines); };
  const std::vector<TextLine> items = {text("3. Connect the array", 700), text("4. Connect the load", 688),
                                       text("Then switch on.", 660)};
  EXPECT_TRUE(next_to_item(facts(items), 0));
  EXPECT_TRUE(next_to_item(facts(items), 1));
  EXPECT_EQ(render(items),
            "<ol start=\"3\"><li>Connect the array</li><li>Connect the load</li></ol><p>Then switch on.</p>");
  struct Case {
    const char* name;
    std::vector<TextLine> lines;
  };
  const std::vector<Case> apart = {
      {"far apart", {text("3. Results", 700), text("4. Discussion", 640)}},
      {"not consecutive", {text("3. Results", 700), text("5. Discussion", 688)}},
      {"different starts", {text("3. Results", 700), text("4. Discussion", 688, 120)}},
      {"different sizes", {text("3. Results", 700, 72, 14), text("4. Discussion", 686)}},
  };
  for (const Case& c : apart) EXPECT_FALSE(next_to_item(facts(c.lines), 0)) << c.name;
}

TEST(BlocksListTest, ALoneLargeNumberedLineIsNoItem) {
  // Set larger than the body, with no list around it: a section title.
  EXPECT_EQ(render({text("1. Headings, titles and links", 700, 72, 15), text("Keep headings short.", 680)}),
            "<h2>1. Headings, titles and links</h2><p>Keep headings short.</p>");
  // In the body's size and followed by the next number, it is an item.
  EXPECT_EQ(render({text("1. Headings, titles and links", 700), text("2. Lists and tables", 688)}),
            "<ol><li>Headings, titles and links</li><li>Lists and tables</li></ol>");
}

// A line of `words` at (x0, y) ending at x_end; with a bullet, the bullet
// is its own span at x0 and the text starts at text_x, as producers set them.
TextLine placed(std::string words, float y, float x0, float x_end, const char* bullet = nullptr, float text_x = 0) {
  TextLine l = text(bullet ? std::string(bullet) + " " + words : words, y, x0);
  l.x_end = x_end;
  if (bullet) {
    l.head_bytes = uint32_t(std::string_view(bullet).size());
    l.head_end = x0 + 4;
    l.next_x = text_x;
  }
  return l;
}

TEST(BlocksListTest, WhereAnItemEnds) {
  const char* dot = "\u2022";
  struct Case {
    const char* name;
    std::vector<TextLine> lines;
    std::string expected;
  };
  const std::vector<Case> cases = {
      // Lines at the item text's hanging indent carry it on; the paragraph
      // after the list starts at its own indent below a wider gap.
      {"indented paragraph below a gap",
       {placed("Learners start with handling lessons on a", 700, 72, 450, dot, 88), placed("single bell.", 687, 88, 150),
        placed("Plain Hunt comes first.", 670, 72, 330, dot, 88),
        placed("Most towers practise once a week and welcome", 655, 99, 500),
        placed("visitors.", 642, 72, 120)},
       "<ul><li>Learners start with handling lessons on a single bell.</li><li>Plain Hunt comes first.</li></ul>"
       "<p>Most towers practise once a week and welcome visitors.</p>"},
      // Once the list's lines hang, a line at its margin is the next paragraph.
      {"margin of a hanging list",
       {placed("Keep the rope in both hands while the bell", 700, 72, 450, dot, 88),
        placed("swings up to the balance point", 688, 88, 400), placed("Rounds follow after a few", 676, 72, 330, dot, 88),
        placed("weeks of handling practice", 664, 88, 400), placed("Most towers practise once a week", 652, 72, 450)},
       "<ul><li>Keep the rope in both hands while the bell swings up to the balance point</li>"
       "<li>Rounds follow after a few weeks of handling practice</li></ul><p>Most towers practise once a week</p>"},
      // A sentence that ends well short of the list's right edge ended its
      // item, whatever the next line's start.
      {"item text ended short",
       {placed("Bring water for the whole walk today.", 700, 72, 260, dot, 88),
        placed("Walkers meet at the church door at nine and leave", 688, 88, 450)},
       "<ul><li>Bring water for the whole walk today.</li></ul><p>Walkers meet at the church door at nine and leave</p>"},
      // Lists whose wrapped lines return to the margin keep them, line
      // numbers in the margin and words too long for the line before too.
      {"wrapped to the margin",
       {placed("Bring water for the whole walk and a map of", 700, 72, 450, dot, 88),
        placed("the valley.", 688, 72, 140), placed("Leave early.", 676, 72, 200, dot, 88)},
       "<ul><li>Bring water for the whole walk and a map of the valley.</li><li>Leave early.</li></ul>"},
      {"no room for the next word",
       {placed("Bring water for the whole walk and a map.", 700, 72, 440, dot, 88),
        placed("Unfoldable maps are best.", 688, 88, 300)},
       "<ul><li>Bring water for the whole walk and a map. Unfoldable maps are best.</li></ul>"},
      {"line number", {placed("Bring water.", 700, 72, 160, dot, 88), placed("12", 688, 470, 480)},
       "<ul><li>Bring water. 12</li></ul>"},
  };
  for (const Case& c : cases) EXPECT_EQ(render(c.lines), c.expected) << c.name;
}

TEST(BlocksListTest, ABulletOnABaselineOfItsOwnStartsTheLineBesideIt) {
  // Set smaller and a little higher than its text, the bullet is a line of
  // its own.
  TextLine bullet = placed("\u2022", 701.2f, 59, 63);
  bullet.size = 7.5f;
  TextLine second = bullet;
  second.y = 689.2f;
  EXPECT_EQ(render({bullet, placed("We validate the technique.", 700, 67, 250), second,
                    placed("The loop body is short.", 688, 67, 200)}),
            "<ul><li>We validate the technique.</li><li>The loop body is short.</li></ul>");
  // With nothing beside it, it starts no item.
  EXPECT_EQ(render({bullet, placed("Far below it.", 660, 67, 200)}).find("<li>"), std::string::npos);
}

}  // namespace
}  // namespace quirelle
