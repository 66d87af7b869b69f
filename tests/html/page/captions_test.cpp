/*
 * Tests the caption step of page conversion. It covers parsing a "Figure" or "Table" label,
 * telling captions from mentions in running text, and gathering a caption's continuation lines. It
 * also covers sending each caption to an image, figure or table slot, or leaving it standalone.
 * The helpers build 400-point-wide lines at x0 72 and tables spanning x 72 to 472, with body size
 * 10, so cases differ only in text, y, x0 and size. Page wraps place_captions: place resets every
 * slot vector to one empty entry per source before each call, so slots are read only after place
 * returns.
 */
#include <gtest/gtest.h>

#include "html/page/captions.h"

namespace quirelle {
namespace {

constexpr float body = 10;

// Builds a line of one non-bold run. x_end is fixed at x0 + 400, so a line at the default x0 of 72
// ends at 472, the same right edge that table() uses.
TextLine text(std::string t, float y, float x0 = 72, float size = body) {
  TextLine l;
  l.runs = {TextRun{std::move(t), std::nullopt, false, false, 0}};
  l.y = y;
  l.x0 = x0;
  l.x_end = x0 + 400;
  l.size = size;
  return l;
}

// Table record with top above bottom, since y grows up the page (body text at 700 sits above
// captions at 500). It always spans x 72 to 472.
TableRecord table(float top, float bottom) {
  TableRecord t;
  t.y_top = top;
  t.y_bottom = bottom;
  t.x_min = 72;
  t.x_max = 472;
  return t;
}

// The caption step of a page with the given images, figures and tables.
struct Page {
  // Text lines of the page, in the order the caption step indexes them.
  std::vector<TextLine> lines = {};
  std::vector<VerticalExtent> images = {};
  std::vector<VerticalExtent> figures = {};
  std::vector<TableRecord> tables = {};
  // Output slots: place sizes each to match images, figures or tables, and the step fills the
  // entry of whatever takes a caption.
  std::vector<std::optional<FigureCaption>> image_slots = {};
  std::vector<std::optional<FigureCaption>> figure_slots = {};
  std::vector<std::optional<TableCaption>> table_slots = {};

  // Resets every slot to empty before the call, so calling place twice on one Page does not carry
  // captions over. The returned placement holds the consumed flags per line and the standalone
  // captions.
  CaptionPlacement place() {
    image_slots.assign(images.size(), std::nullopt);
    figure_slots.assign(figures.size(), std::nullopt);
    table_slots.assign(tables.size(), std::nullopt);
    return place_captions(lines, tables, table_slots, images, image_slots, figures, figure_slots, body);
  }
};

// The cases show the label must open the text after blanks and be singular. Its word can be
// "Figure", "Table" or "Fig."/"FIG." with a stop, but not "Fig" or "Tab.". A number must follow,
// with or without a space ("Table3"). Only the leading digits are kept, so "7a" gives 7 and "10."
// gives 10.
TEST(CaptionsTest, ParsesLabels) {
  struct Case {
    std::string_view text;
    std::optional<CaptionKind> kind;
    std::string_view number;
  };
  const Case cases[] = {
      {"Figure 2: Results", CaptionKind::figure, "2"},
      {"  FIG. 12 text", CaptionKind::figure, "12"},
      {"Figure  7a", CaptionKind::figure, "7"},
      {"Table3 Summary", CaptionKind::table, "3"},
      {"table 10.", CaptionKind::table, "10"},
      {"Figures 2 and 3", std::nullopt, ""},
      {"Fig 2", std::nullopt, ""},
      {"Tab. 3", std::nullopt, ""},
      {"Figure: none", std::nullopt, ""},
      {"Figure", std::nullopt, ""},
      {"The Figure 2", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<CaptionLabel> label = parse_caption_label(c.text);
    // Presence must match first; only a present label has its kind and number compared.
    ASSERT_EQ(label.has_value(), c.kind.has_value());
    if (!label) continue;
    EXPECT_EQ(label->kind, *c.kind);
    EXPECT_EQ(label->number, c.number);
  }
}

// Whether the last line is taken for a caption, with and without the line
// directly above it (same column, 12 points higher).
TEST(CaptionsTest, MentionsInRunningTextAreNoCaptions) {
  struct Case {
    std::string_view above;  // empty: no line above
    std::string_view label;
    bool caption;
  };
  // A caption is rejected when the last word above is a reference word such as "in" or "see", or
  // when the label is followed by a comma, a closing bracket or a lower-case verb. A full stop or
  // question mark after that word, as in "in.)", lets the caption stand.
  const Case cases[] = {
      {"", "Figure 2: Accuracy of the model", true},
      {"The accuracy is as shown in", "Figure 2 and the loss in Figure 3.", false},
      {"results (see", "Figure 2 for details)", false},
      {"compare with Fig-", "Table 2 for details", false},  // the word is the last run of letters
      {"Method", "Figure 2 Overview of the method", true},
      {"This ends here.", "Figure 2 Overview of the method", true},
      {"as given in.)", "Figure 2 Overview of the method", true},
      {"as given in)", "Figure 2 Overview of the method", false},
      {"Is this shown?", "Figure 2 Overview of the method", true},
      {"", "Figure 2, left, gives the accuracy", false},
      {"", "Figure 2 , left", false},
      {"", "Figure 2 shows the accuracy", false},
      {"", "Fig. 2a plots the loss", false},
      {"", "Table 3) we list the runs", false},
      {"", "Figure 2 is the result", false},
      {"", "Figure 2: Comparison of runs", true},
      {"", "Figure 3. Comparison of runs", true},  // verbs count in lower case only
      {"", "FIG. 2. Plots of the loss", true},
      {"", "Table 4 Results by region", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.above) + " | " + std::string(c.label));
    std::vector<TextLine> lines;
    // The line above sits 12 points higher at the same x0 of 72, which the cases treat as directly
    // above in the same column.
    if (!c.above.empty()) lines.push_back(text(std::string(c.above), 512));
    lines.push_back(text(std::string(c.label), 500));
    // An empty table list means no band hides any line.
    const std::vector<CaptionRecord> found = find_captions(lines, {}, body);
    EXPECT_EQ(found.size(), size_t(c.caption));
  }
}

// "as shown in" fails to block the label each time: 19 points above (519 against 500) is too far,
// x0 300 is another column, and 489 lies below. So one caption is found in all three.
TEST(CaptionsTest, ReferenceWordCountsOnlyDirectlyAboveInTheSameColumn) {
  const std::vector<TextLine> far_above = {text("as shown in", 519), text("Figure 2 Overview", 500)};
  const std::vector<TextLine> other_column = {text("as shown in", 512, 300), text("Figure 2 Overview", 500)};
  const std::vector<TextLine> below = {text("as shown in", 489), text("Figure 2 Overview", 500)};
  for (const auto* lines : {&far_above, &other_column, &below}) EXPECT_EQ(find_captions(*lines, {}, body).size(), 1u);
}

TEST(CaptionsTest, RecordsKindNumberAndLine) {
  const std::vector<TextLine> lines = {text("Body text.", 700), text("Fig. 12: Loss", 500), text("Table 3 Runs", 300)};
  const std::vector<CaptionRecord> found = find_captions(lines, {}, body);
  ASSERT_EQ(found.size(), 2u);
  // Line indices count from the start of the vector, so the body line at 700 is index 0 and is
  // simply skipped.
  EXPECT_EQ(found[0].line, 1u);
  EXPECT_EQ(found[0].kind, CaptionKind::figure);
  EXPECT_EQ(found[0].number, "12");
  EXPECT_EQ(found[1].line, 2u);
  EXPECT_EQ(found[1].kind, CaptionKind::table);
  EXPECT_EQ(found[1].number, "3");
}

// The table spans 600 to 500, and the cases show its band reaching one body size below, to 490.
// Labels at 550 and 490 are dropped; 489 is not.
TEST(CaptionsTest, TableBandsHideLabelsAndLinesAbove) {
  const std::vector<TableRecord> tables = {table(600, 500)};
  // In the band (down to 490): ignored.
  EXPECT_TRUE(find_captions(std::vector{text("Table 1: Inside", 550)}, tables, body).empty());
  EXPECT_TRUE(find_captions(std::vector{text("Table 1: Edge", 490)}, tables, body).empty());
  // Just below it, a line above inside the band says nothing about the label.
  const std::vector<TextLine> lines = {text("values shown in", 500), text("Table 1: Below", 489)};
  // The line at 500 lies in the band, so its trailing "in" is not read as the line above and the
  // label at 489 stays a caption.
  EXPECT_EQ(find_captions(lines, tables, body).size(), 1u);
  // With no table, the same "in" sits 11 points above in the same column and rejects the label.
  EXPECT_TRUE(find_captions(lines, {}, body).empty());
}

// Caption "Figure 1: Caption start" at y 500, x0 72, size 10, then `next`.
TEST(CaptionsTest, AssemblyTakesContinuationLinesOnly) {
  struct Case {
    std::string_view name;
    std::vector<TextLine> next;
    std::string_view html;
    size_t used;
  };
  // From the cases, a next line joins while it is at most 18 points below the previous one (482
  // joins, 481.9 does not), at most 10 above (510 joins, 510.1 does not), and at most 6 points
  // right of 72 (78 joins, 78.1 does not); lines further left join. A numbered or keyword heading,
  // a bullet or a new label stops it. A small mark such as "(a)" is skipped from the text but
  // counted as used.
  const Case cases[] = {
      {"numbered heading in body size",
       {text("of the model.", 488), text("3 Results", 476), text("We now turn.", 464)},
       "Figure 1: Caption start of the model.",
       2},
      {"keyword heading", {text("Introduction", 488)}, "Figure 1: Caption start", 1},
      {"list item", {text("\u2022 first item of a list", 488)}, "Figure 1: Caption start", 1},
      {"next caption", {text("Table 2: Other", 488)}, "Figure 1: Caption start", 1},
      {"indented", {text("indented text", 488, 78.1f)}, "Figure 1: Caption start", 1},
      {"slightly indented", {text("indented text", 488, 78)}, "Figure 1: Caption start indented text", 2},
      {"further left", {text("wider text", 488, 40)}, "Figure 1: Caption start wider text", 2},
      {"too far below", {text("far text", 481.9f)}, "Figure 1: Caption start", 1},
      {"at the gap limit", {text("near text", 482)}, "Figure 1: Caption start near text", 2},
      {"one size above", {text("side text", 510)}, "Figure 1: Caption start side text", 2},
      {"more than a size above", {text("side text", 510.1f)}, "Figure 1: Caption start", 1},
      {"small mark, then text",
       {text("(a)", 495, 72, 6), text("more text", 488)},
       "Figure 1: Caption start more text",
       3},
      {"small words are checked as text", {text("axis label", 470, 72, 6)}, "Figure 1: Caption start", 1},
      {"hyphen at the line end", {text("of the mod-", 488), text("el output", 476)},
       "Figure 1: Caption start of the model output", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TextLine> lines = {text("Figure 1: Caption start", 500)};
    lines.insert(lines.end(), c.next.begin(), c.next.end());
    // An all-false consumed vector leaves every line free to join.
    const std::optional<AssembledCaption> caption =
        assemble_caption(CaptionRecord{0, CaptionKind::figure, "1"}, lines, std::vector<bool>(lines.size()), body);
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->html, c.html);
    ASSERT_EQ(caption->lines.size(), c.used);
    // The used lines must be the first c.used indices in order, so a stop ends the caption rather
    // than skipping one line.
    for (size_t i = 0; i < c.used; ++i) EXPECT_EQ(caption->lines[i], i);
  }
}

// A table set right under its caption (a wide table on a turned page) keeps
// its rows: they do not read as lines of the caption. A line above the
// table, in the band of a body size around it, still can.
TEST(CaptionsTest, AssemblyStopsAtATable) {
  // The rows at 488 and 476 fall inside the table spanning 490 to 470, while the caption at 500
  // lies above it.
  const std::vector<TextLine> lines = {text("Table 3: Monday to Friday.", 500), text("R301 R303 R305", 488),
                                       text("06:05 06:35 07:05", 476)};
  const TableRecord below = table(490, 470);
  const auto caption = assemble_caption(CaptionRecord{0, CaptionKind::table, "3"}, lines,
                                        std::vector<bool>(lines.size()), body, {&below, 1});
  ASSERT_TRUE(caption);
  EXPECT_EQ(caption->html, "Table 3: Monday to Friday.");
  EXPECT_EQ(caption->lines, std::vector<size_t>{0});
  // Without the table, both row lines pass the gap and column checks and join, giving three lines.
  EXPECT_EQ(assemble_caption(CaptionRecord{0, CaptionKind::table, "3"}, lines, std::vector<bool>(lines.size()), body)
                ->lines.size(),
            3u);
}

TEST(CaptionsTest, AssemblyStopsAtFourteenLinesAndSkipsUsedLabels) {
  std::vector<TextLine> lines = {text("Figure 1: Start", 500)};
  for (int i = 1; i <= 20; ++i) lines.push_back(text("line " + std::to_string(i), 500 - 12.0f * float(i)));
  // No images, figures or tables, so the caption is expected to stand alone.
  Page page{lines};
  const CaptionPlacement placement = page.place();
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(placement.consumed[i], i < max_caption_lines) << i;
  ASSERT_EQ(placement.standalone.size(), 1u);
  EXPECT_NE(placement.standalone[0].html.find("line 12 line 13</figcaption>"), std::string::npos);

  // A label line already marked consumed yields no caption at all.
  std::vector<bool> consumed(lines.size());
  consumed[0] = true;
  EXPECT_FALSE(assemble_caption(CaptionRecord{0, CaptionKind::figure, "1"}, lines, consumed, body));
}

TEST(CaptionsTest, FigureCaptionGoesToTheNearestFreeImageOrFigure) {
  struct Case {
    std::string_view name;
    std::vector<VerticalExtent> images, figures;
    float y;
    char target;  // 'i' image, 'f' figure
    size_t index;
  };
  // Extents are top then bottom y, and distance is measured to the nearer edge or is 0 inside. For
  // y 390, the image {600,400} is 10 away and {300,200} is 90. Ties of 10 go to the earlier image,
  // or to the image over the figure. The figure {395,200} contains 390 and wins at 0.
  const Case cases[] = {
      {"below an image", {{600, 400}}, {}, 390, 'i', 0},
      {"above an image", {{600, 400}}, {}, 620, 'i', 0},
      {"only a figure", {}, {{600, 400}}, 390, 'f', 0},
      {"nearer image", {{300, 200}, {600, 400}}, {}, 390, 'i', 1},
      {"equal images: the earlier", {{600, 400}, {380, 200}}, {}, 390, 'i', 0},
      {"equal image and figure: the image", {{600, 400}}, {{380, 200}}, 390, 'i', 0},
      {"nearer figure", {{600, 420}}, {{380, 200}}, 390, 'f', 0},
      {"beside a figure", {{600, 400}}, {{395, 200}}, 390, 'f', 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::optional<FigureCaption>> image_slots(c.images.size()), figure_slots(c.figures.size());
    // A false return is expected each time a free slot takes the caption.
    EXPECT_FALSE(attach_figure_caption("4", "Figure 4: x", c.y, c.images, image_slots, c.figures, figure_slots));
    auto& slots = c.target == 'i' ? image_slots : figure_slots;
    for (size_t i = 0; i < slots.size(); ++i) {
      ASSERT_EQ(slots[i].has_value(), i == c.index) << i;
      if (!slots[i]) continue;
      EXPECT_EQ(slots[i]->number, "4");
      EXPECT_EQ(slots[i]->html, "Figure 4: x");
    }
    // The slots of the other kind must all stay empty.
    for (const auto& slot : c.target == 'i' ? figure_slots : image_slots) EXPECT_FALSE(slot);
  }
}

TEST(CaptionsTest, CaptionsGoToTheImageOfTheirColumnAndTakeTheirCentredLines) {
  // Two images side by side; the caption under the right one (x 320 to
  // 500) lies nearer the left one's bottom, and still goes to the right one.
  const std::vector<VerticalExtent> images = {{600, 400, 72, 280}, {600, 410, 320, 500}};
  std::vector<std::optional<FigureCaption>> image_slots(2), figure_slots;
  // The trailing 320, 500 is the caption's x range. It selects the right image even though that
  // image's bottom at 410 is 20 from the caption, against 10 for the left image.
  EXPECT_FALSE(attach_figure_caption("2", "Figure 2: right", 390, images, image_slots, {}, figure_slots, 320, 500));
  EXPECT_FALSE(image_slots[0]);
  ASSERT_TRUE(image_slots[1]);
  // Without a column to go by, the nearer one wins.
  std::vector<std::optional<FigureCaption>> free_slots(2);
  // With no x range, distance alone decides, and the left image at 10 beats the right at 20.
  EXPECT_FALSE(attach_figure_caption("2", "Figure 2: right", 390, images, free_slots, {}, figure_slots));
  EXPECT_TRUE(free_slots[0]);

  // A centred caption's second line is indented but ends before the first.
  std::vector<TextLine> lines = {text("Figure 1: A centred caption set on", 500), text("two lines.", 488, 230)};
  // Starting at 230 alone would stop the caption, as in the indented case. Ending at 320, before
  // the first line's end of 472, is what marks it as a centred continuation.
  lines[1].x_end = 320;
  const std::optional<AssembledCaption> caption =
      assemble_caption(CaptionRecord{0, CaptionKind::figure, "1"}, lines, std::vector<bool>(2), body);
  ASSERT_TRUE(caption);
  EXPECT_EQ(caption->html, "Figure 1: A centred caption set on two lines.");
}

TEST(CaptionsTest, CaptionBelowAnImageFillsItsSlot) {
  // Page takes lines and then images. The caption at 390 is 10 below the image's bottom at 400.
  Page page{{text("Body text of the page.", 700), text("Figure 2: Accuracy of the model", 390)}, {{600, 400}}};
  const CaptionPlacement placement = page.place();
  // Only the caption line is consumed; the body line stays for the page text.
  EXPECT_EQ(placement.consumed, (std::vector<bool>{false, true}));
  EXPECT_TRUE(placement.standalone.empty());
  ASSERT_TRUE(page.image_slots[0]);
  EXPECT_EQ(page.image_slots[0]->number, "2");
  EXPECT_EQ(page.image_slots[0]->html, "Figure 2: Accuracy of the model");
}

TEST(CaptionsTest, SecondCaptionForOneImageGoesToAFigureOrStandsAlone) {
  const std::vector<TextLine> lines = {text("Figure 1: Near the image.", 390), text("Figure 2: Further down.", 300)};
  // The image takes Figure 1, which is 10 from it. Figure 2 at 300 then goes to the figure
  // spanning 250 to 100.
  Page with_figure{lines, {{600, 400}}, {{250, 100}}};
  with_figure.place();
  ASSERT_TRUE(with_figure.image_slots[0] && with_figure.figure_slots[0]);
  EXPECT_EQ(with_figure.image_slots[0]->number, "1");
  EXPECT_EQ(with_figure.figure_slots[0]->number, "2");

  Page image_only{lines, {{600, 400}}};
  const CaptionPlacement placement = image_only.place();
  EXPECT_EQ(image_only.image_slots[0]->number, "1");
  ASSERT_EQ(placement.standalone.size(), 1u);
  // With no figure free, Figure 2 stands alone as a figure element whose id is built from its
  // number.
  EXPECT_EQ(placement.standalone[0].html,
            "<figure id=\"fig-2\"><figcaption>Figure 2: Further down.</figcaption></figure>");
}

TEST(CaptionsTest, ACaptionRightUnderADrawingIsItsOwnThoughAnotherComesFirst) {
  // A listing set as text, its caption (Figure 1) 40 points above a
  // drawing, and the drawing's own caption (Figure 2) 12 points under it.
  Page page{{text("for (var i = 2; i < 100; ++i) {", 700), text("Figure 1: Sample program.", 640),
             text("Figure 2: State machine of the monitor.", 388)},
            {},
            {{600, 400}}};
  // Figures come third in Page's order. The nearer caption, 12 below, is expected to win the
  // drawing over the earlier one 40 above.
  const CaptionPlacement placement = page.place();
  ASSERT_TRUE(page.figure_slots[0]);
  EXPECT_EQ(page.figure_slots[0]->number, "2");
  ASSERT_EQ(placement.standalone.size(), 1u);
  EXPECT_EQ(placement.standalone[0].y, 640);
}

TEST(CaptionsTest, CaptionWithoutImagesStandsAloneAtItsLabelLine) {
  Page page{{text("Some body text.", 700), text("Figure 5: a < b", 400, 90)}};
  const CaptionPlacement placement = page.place();
  ASSERT_EQ(placement.standalone.size(), 1u);
  EXPECT_EQ(placement.standalone[0].x, 90);
  EXPECT_EQ(placement.standalone[0].y, 400);
  // The standalone caption takes x and y from its label line, and its text is HTML-escaped, so "<"
  // becomes "&lt;".
  EXPECT_EQ(placement.standalone[0].html, "<figure id=\"fig-5\"><figcaption>Figure 5: a &lt; b</figcaption></figure>");
  EXPECT_EQ(placement.consumed, (std::vector<bool>{false, true}));
}

TEST(CaptionsTest, TableCaptionsFillTableSlotsThenStandAlone) {
  // Table 1 at 620 lies 20 above the table added below, which spans 600 to 500. Table 2 at 300 has
  // no free table left.
  Page page{{text("Table 1: Sales by region", 620), text("Table 2: Spare caption", 300)}};
  page.tables = {table(600, 500)};
  const CaptionPlacement placement = page.place();
  ASSERT_TRUE(page.table_slots[0]);
  EXPECT_EQ(page.table_slots[0]->number, "1");
  EXPECT_EQ(page.table_slots[0]->caption_html, "Table 1: Sales by region");
  // The slot records after as false for this caption set above its table.
  EXPECT_FALSE(page.table_slots[0]->after);
  ASSERT_EQ(placement.standalone.size(), 1u);
  // A standalone table caption is a div with a tab- id, not a figure element.
  EXPECT_EQ(placement.standalone[0].html, "<div id=\"tab-2\">Table 2: Spare caption</div>");
  EXPECT_EQ(placement.standalone[0].y, 300);
  // Both label lines are consumed: one by its slot, the other by its standalone entry.
  EXPECT_EQ(placement.consumed, (std::vector<bool>{true, true}));
}

}  // namespace
}  // namespace quirelle
