/*
 * Tests classify_heading, starts_with_label, contents_entry, find_title and title_candidate on
 * lines built from runs at body size 10. classify_heading is checked through classified(), which
 * reduces a match to its level and the count of leading runs it covers, so body text run in after
 * a heading is left out. A missing match maps to level 0. find_title is checked for its joined
 * text, the indices of its lines, and the byline indices around it.
 */
#include <gtest/gtest.h>

#include "html/page/headings.h"

namespace quirelle {
namespace {

constexpr float body = 10;

// plain and bold differ only in the third TextRun field, which bold sets.
TextRun plain(std::string text) { return TextRun{std::move(text), std::nullopt, false, false, 0}; }
TextRun bold(std::string text) { return TextRun{std::move(text), std::nullopt, true, false, 0}; }

// Lines start at x0 72 and default to y 700. size is the font size that the functions compare with
// body.
TextLine line(std::vector<TextRun> runs, float size = body, float y = 700) {
  TextLine l;
  l.runs = std::move(runs);
  l.size = size;
  l.y = y;
  l.x0 = 72;
  return l;
}

struct Expect {
  int level = 0;  // 0: not a heading
  // Number of leading runs the heading takes.
  size_t runs = 0;
};

Expect classified(const TextLine& l) {
  const auto match = classify_heading(l, body);
  return match ? Expect{match->level, match->run_count} : Expect{};
}

struct Case {
  const char* name;
  TextLine line;
  Expect expected;
};

void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const Expect got = classified(c.line);
    EXPECT_EQ(got.level, c.expected.level) << c.name;
    EXPECT_EQ(got.runs, c.expected.runs) << c.name;
  }
}

TEST(HeadingTest, KeywordsAndNumberedSections) {
  check({
      {"bold keyword", line({bold("Introduction")}), {1, 1}},
      {"keyword with full stop", line({plain("Abstract.")}), {1, 1}},
      {"keyword with dash", line({plain("REFERENCES \u2014")}), {1, 1}},
      {"numbered, body size", line({plain("3.2 Results")}), {2, 1}},
      {"numbered, too small", line({plain("3.2 Results")}, 9), {}},
      {"numbered, extra space", line({bold("2 "), plain(" Methods")}), {1, 2}},
      {"numbered, capital letter", line({plain("A.1 Proof of the bound")}), {2, 1}},
      // A lone capital as the number must stand out: in plain text it is an
      // initial or a word.
      {"letter number, bold", line({bold("B Proofs of the lemmas")}), {1, 1}},
      {"letter number, large", line({plain("B Proofs of the lemmas")}, 14), {1, 1}},
      {"initial and surname", line({plain("A. Trapletti")}), {}},
      {"capital word", line({plain("F Test to Compare Two Variances")}), {}},
      {"deeply numbered", line({plain("3.2.1.4 Extra details")}), {3, 1}},
      {"roman numeral", line({plain("IV. Experimental Results")}), {1, 1}},
      {"name too short", line({plain("2 Go")}), {}},
      {"name in lower case", line({plain("2 apples and pears")}), {}},
      {"byline after number", line({plain("2 Results, part one")}), {}},
      // A comma belongs to the name when the number is dotted or the line
      // stands out; a plain numbered line with a comma is text.
      {"dotted number with comma", line({plain("2.1 Sampling, first season")}), {2, 1}},
      {"bold number with comma", line({bold("3 Colouring, spilling and coalescing")}, 14), {1, 1}},
      {"date line with comma", line({plain("19 July: last day of term, school")}), {}},
      {"reference with initial", line({plain("N. Carino, The maturity method")}), {}},
      {"clause after a number", line({plain("14 June: Year 5 trip to the castle;")}), {}},
      {"sentence with a decimal", line({plain("0.5 Mpc. The galaxy is far away")}), {}},
  });
}

TEST(HeadingTest, RunInHeadingsLeaveTheirBodyText) {
  // A bold numbered lead ending in a full stop takes one run, leaving the rest as body text.
  // Without the stop the whole line of two runs is the heading. A bold phrase with no stop is
  // level 3.
  check({
      {"numbered run-in", line({bold("4.1 Setup."), plain(" We run the model twice")}), {2, 1}},
      // The bold number and name lead, whatever the sentence after them ends with.
      {"numbered run-in, sentence", line({bold("4.1 Setup."), plain(" We run the model twice.")}), {2, 1}},
      {"numbered, bold without stop", line({bold("4.1 Setup"), plain(" We run the model")}), {2, 2}},
      {"bold phrase without stop", line({bold("Data collection"), plain(" went as planned")}), {3, 1}},
      {"bold start in lower case", line({bold("data collection"), plain(" went well")}), {}},
      // A bold label closed by a full stop or a colon starts a paragraph.
      {"label with full stop", line({bold("Data collection."), plain(" We gathered the data.")}), {}},
      {"one-word label", line({bold("Summary."), plain(" Street lights were switched off")}), {}},
      {"label with colon", line({bold("Note:"), plain(" this is it")}), {}},
      {"13 words, large, label",
       line({bold("Main result:"), plain(" we show that all of the eleven cases agree here today")}, 15), {}},
  });
}

TEST(HeadingTest, SizeAndWeight) {
  // Size ratios against body 10 decide the level. 15 gives 1.5 and level 1, 12 gives 1.2 and level
  // 2, 11.8 gives 1.18 and level 3, and 11.7 gives 1.17 and none. A bold line at body size is
  // level 3. Thirteen words, a closing colon or a lower-case start rule the line out.
  check({
      {"single large word", line({plain("Results")}, 15), {1, 1}},
      {"ratio 1.2", line({plain("Related Work")}, 12), {2, 1}},
      {"ratio 1.18", line({plain("Related Work")}, 11.8f), {3, 1}},
      {"below 1.18", line({plain("Related Work")}, 11.7f), {}},
      {"bold line", line({bold("Proof of the main lemma")}), {3, 1}},
      {"13 words, large", line({plain("One two three four five six seven eight nine ten eleven twelve thirteen")}, 15),
       {}},
      {"ends with colon", line({bold("The following holds:")}), {}},
      {"starts in lower case", line({bold("results of the run")}), {}},
  });
}

TEST(HeadingTest, ThingsThatAreNotHeadings) {
  // Label words with a number or closing mark, author lines, "et al", preprint stamps, years,
  // formulas, lone or scattered single letters and dot-leader contents lines are all rejected,
  // even when bold or large.
  check({
      {"label with number", line({bold("Theorem 2")}), {}},
      {"label with full stop", line({bold("Proof.")}), {}},
      {"label with colon", line({bold("Definition:")}), {}},
      {"figure label", line({bold("Figure 3 The setup")}), {}},
      {"table label", line({bold("Table 2: results")}), {}},
      {"author line", line({bold("J. Smith, A. Jones")}), {}},
      {"initials without comma", line({bold("J. R. Smith")}), {}},
      {"et al", line({bold("Smith et al")}), {}},
      {"preprint stamp", line({bold("arXiv:1234.5678v2 [cs.CL]")}), {}},
      {"year", line({bold("Results 2019")}), {}},
      {"formula", line({bold("x = y + z")}), {}},
      {"formula with symbol", line({plain("a \u2264 b")}, 14), {}},
      {"single letter", line({bold("A")}), {}},
      {"drawing labels", line({plain("R T T r")}, 14), {}},
      {"contents line, dots", line({plain("1. Method..............................4")}), {}},
      {"contents line, spaced dots", line({bold("2 Orientation . . . . . . . . . 3")}, 14), {}},
      {"contents line, ellipses", line({plain("1. Mise en contexte\u2026\u2026\u20264")}), {}},
      {"contents line, roman page", line({plain("Preface . . . . . . . . xi")}, 14), {}},
      {"blank", line({plain("   ")}), {}},
  });
}

TEST(HeadingTest, LabelsAndContentsEntries) {
  // starts_with_label needs a bold run closed by a full stop or colon, possibly after blank runs,
  // with text following it. contents_entry needs a dot or ellipsis leader before a closing page
  // number.
  EXPECT_TRUE(starts_with_label(line({bold("Warning."), plain(" Never open a hive in the rain.")})));
  EXPECT_TRUE(starts_with_label(line({plain(" "), bold("Rule of thumb:"), plain(" fill the lock first")})));
  EXPECT_FALSE(starts_with_label(line({bold("Warning.")})));  // nothing follows
  EXPECT_FALSE(starts_with_label(line({bold("Data collection"), plain(" went well")})));
  EXPECT_FALSE(starts_with_label(line({plain("Warning."), bold(" Never")})));

  EXPECT_TRUE(contents_entry("3.2 Results . . . . . 12"));
  EXPECT_TRUE(contents_entry("Introduction\u2026 1"));
  EXPECT_FALSE(contents_entry("It rose to 12"));
  EXPECT_FALSE(contents_entry("Wait for it..."));
  EXPECT_FALSE(contents_entry("Values 1, 2, 3"));
}

TEST(HeadingTest, AppendixHeadings) {
  // An Appendix label with a letter is level 1 whether a title or a sentence follows. With a long
  // sentence after it, the run count covers only the label's runs (2 when split as "Appen" and
  // "dix D"). A short capitalised tail joins the heading; a lower-case tail makes the line text.
  const std::string sentence = " This section, which is long, gives all of the proofs.";
  check({
      {"appendix alone", line({plain("Appendix A")}), {1, 1}},
      {"appendix with title", line({plain("APPENDIX B: Proofs")}), {1, 1}},
      {"appendix with dotted title", line({plain("Appendix C. Tables of Results")}), {1, 1}},
      {"appendix with em dash", line({plain("Appendix D\u2014Extra")}), {1, 1}},
      {"appendix and sentence", line({plain("Appendix A"), plain(sentence)}), {1, 1}},
      {"appendix and 'are'", line({plain("Appendix C"), plain(" Here the full tables of results are given")}),
       {1, 1}},
      {"appendix, short tail", line({plain("Appendix A"), plain(" Proofs of the lemmas")}), {1, 2}},
      {"label ends in a later run", line({plain("Appen"), plain("dix D"), plain(sentence)}), {1, 2}},
      {"tail in lower case", line({plain("Appendix A shows the proof")}), {}},
  });
}

// Returns its lines unchanged, so page literals read as a page.
std::vector<TextLine> page(std::vector<TextLine> lines) { return lines; }

TEST(HeadingTitleTest, TwoLineTitleIsJoined) {
  const auto lines = page({
      line({plain("Running header text")}, 8, 770),
      line({plain("The Study of Things")}, 18, 700),
      line({plain("in  Large Systems")}, 18, 680),
      line({plain("J. Smith and A. Jones")}, 12, 650),
      line({plain("Abstract")}, 10, 600),
  });
  const auto title = find_title(lines, body);
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text, "The Study of Things in Large Systems");
  EXPECT_EQ(title->line_indices, (std::vector<uint32_t>{1, 2}));
}

// A title set over several lines is one title whatever its lines read like
// alone; the header band above it and the author and date lines below it,
// smaller, stay out.
TEST(HeadingTitleTest, TitleBlocks) {
  struct Case {
    const char* name;
    std::vector<TextLine> lines;
    const char* title;
    std::vector<uint32_t> indices;
  };
  const std::vector<Case> cases = {
      {"one word on the second line",
       {line({plain("Millbrook Leisure Pool: Prices and")}, 22, 760), line({bold("Timetable")}, 22, 734),
        line({plain("Millbrook Leisure Trust")}, 11, 710)},
       "Millbrook Leisure Pool: Prices and Timetable",
       {0, 1}},
      {"three lines, one starting with an article",
       {line({plain("Reading Old Estate Maps:")}, 17, 539), line({plain("A Pocket Guide for Local")}, 17, 517),
        line({plain("Researchers")}, 17, 495), line({plain("Local History Society")}, 12, 466)},
       "Reading Old Estate Maps: A Pocket Guide for Local Researchers",
       {0, 1, 2}},
      {"a comma and a year in a large title",
       {line({plain("Sulphur Dioxide Emissions from a")}, 17, 700),
        line({plain("Persistently Degassing Volcano, May to June 2023")}, 17, 678),
        line({plain("Field report, June 2023")}, 12, 650)},
       "Sulphur Dioxide Emissions from a Persistently Degassing Volcano, May to June 2023",
       {0, 1}},
      {"bold header band above the title",
       {line({bold("Apiary Group \u00b7 Beginners\u2019 Course")}, 10, 818),
        line({plain("Inspecting a Hive in Spring")}, 16, 700), line({plain("Apiary group handout")}, 11.4f, 672)},
       "Inspecting a Hive in Spring",
       {1}},
      {"author line in the title's size after a gap",
       {line({plain("Household Structure in an SEIR")}, 17, 700), line({plain("Model")}, 17, 678),
        line({plain("Hanna Sorbo and Tomasz Wilk")}, 17, 600)},
       "Household Structure in an SEIR Model",
       {0, 1}},
      {"a printed contents line in a large font is passed over",
       {line({plain("Foreword . . . . . . . . . . . . . 5")}, 16, 760), line({plain("Guide to the Manual")}, 16, 700)},
       "Guide to the Manual",
       {1}},
      {"a display formula in a large font is no title",
       {line({plain("R0 = \u03b2c / \u03b3 + \u00b5h")}, 18, 760),
        line({plain("Household Structure and Immunity")}, 17, 700)},
       "Household Structure and Immunity",
       {1}},
      {"figures below the title end it",
       {line({plain("Gland sizes and torque")}, 16, 700), line({plain("8.0 - 15.0 12.5 - 20.5")}, 16, 682)},
       "Gland sizes and torque",
       {0}},
  };
  for (const Case& c : cases) {
    const auto title = find_title(c.lines, body);
    ASSERT_TRUE(title) << c.name;
    EXPECT_EQ(title->text, c.title) << c.name;
    EXPECT_EQ(title->line_indices, c.indices) << c.name;
  }
}

// The header band above the title and the author, affiliation and date
// lines below it are text of the page; a bold section heading, body text or
// a distant line ends the block below.
TEST(HeadingTitleTest, BylinesAroundTheTitle) {
  struct Case {
    const char* name;
    std::vector<TextLine> lines;
    std::vector<uint32_t> bylines;
  };
  const std::vector<Case> cases = {
      {"authors and date",
       {line({plain("Thermal Comfort in Classrooms")}, 17, 700),
        line({plain("Clara Mendes and Torvald Haug")}, 12, 672),
        line({plain("Building Physics Group")}, 12, 655), line({plain("Body text starts here and runs on.")}, 10, 620)},
       {1, 2}},
      {"header band above",
       {line({bold("Inland Waterways Forum")}, 10, 800), line({plain("Regional Conference on Waterways")}, 22, 758),
        line({bold("Day 1 Thursday")}, 16, 620)},
       {0}},
      {"a bold heading right below",
       {line({plain("Valley Line Timetable Changes")}, 17, 664), line({bold("1 What is changing")}, 14, 630)}, {}},
      {"a single word right below",
       {line({plain("Field Survey Report")}, 24, 750), line({plain("Background")}, 18, 700)},
       {}},
      {"a line far below",
       {line({plain("Valley Line Timetable Changes")}, 17, 664), line({plain("Spring term")}, 12, 500)},
       {}},
  };
  for (const Case& c : cases) {
    const auto title = find_title(c.lines, body);
    ASSERT_TRUE(title) << c.name;
    EXPECT_EQ(title->byline_indices, c.bylines) << c.name;
  }
}

TEST(HeadingTitleTest, LinesAreTakenTopFirst) {
  // The vector lists the lower line first, yet the title reads from 700 down to 660, so order
  // comes from y and not from position.
  const auto lines = page({
      line({plain("Second Part Here")}, 18, 660),
      line({plain("First Part Here")}, 18, 700),
  });
  const auto title = find_title(lines, body);
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text, "First Part Here Second Part Here");
}

TEST(HeadingTitleTest, RejectedCandidatesGiveWayToTheNext) {
  const auto lines = page({
      line({plain("Overview")}, 24, 720),  // one word: never a title
      line({plain("We study how the rate of growth of the small set depends on it")}, 20, 700),
      line({bold("Real Title Here")}, 16, 600),
  });
  const auto title = find_title(lines, body);
  ASSERT_TRUE(title);
  // The 20-point sentence fails too, so the search goes on to the bold 16-point line at index 2.
  EXPECT_EQ(title->text, "Real Title Here");
  EXPECT_EQ(title->line_indices, (std::vector<uint32_t>{2}));
}

TEST(HeadingTitleTest, PlainLinesNeedMoreThanThreeWords) {
  // At body size a plain line needs four words. Large lines still fail as an author list, a
  // numbered heading or a keyword heading such as Abstract, and an empty page gives no title.
  EXPECT_FALSE(find_title(page({line({plain("Some Plain Words")}, 10, 700)}), body));
  const auto title = find_title(page({line({plain("Some Plain Words Here")}, 10, 700)}), body);
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text, "Some Plain Words Here");
  EXPECT_FALSE(find_title(page({line({plain("J. Smith, A. Jones")}, 20, 700)}), body));
  EXPECT_FALSE(find_title(page({line({plain("2 Related Work")}, 20, 700)}), body));
  EXPECT_FALSE(find_title(page({line({plain("Abstract of the paper")}, 20, 700)}), body));
  EXPECT_FALSE(find_title({}, body));
}

TEST(HeadingTitleTest, TitleCandidates) {
  // The cases reject a single word, a lower-case start, a year, a trailing full stop, a middle
  // initial and a numbered or roman prefix, while capitalised words with a small "of" pass.
  EXPECT_TRUE(title_candidate("Deep Learning"));
  EXPECT_TRUE(title_candidate("Abs Tract"));
  // A lone capital before a space is the article of a title, not an appendix letter.
  EXPECT_TRUE(title_candidate("A Study of Things"));
  EXPECT_FALSE(title_candidate("A.1 Study of Things"));
  EXPECT_FALSE(title_candidate("Learning"));
  EXPECT_FALSE(title_candidate("abstract thoughts"));
  EXPECT_FALSE(title_candidate("Written in 1999"));
  EXPECT_FALSE(title_candidate("A Title."));
  EXPECT_FALSE(title_candidate("John Q. Public"));
  EXPECT_FALSE(title_candidate("II. Methods"));
}

}  // namespace
}  // namespace quirelle
