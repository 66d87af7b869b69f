/*
 * Drives render_page on one test page and checks the HTML it writes. Each test builds a Document
 * from a content stream and wraps it, with the spans to lay out, in a Render. It then flips
 * RenderContext switches and reads the PageResult. Images are placed through image_at, so which
 * one is higher depends only on its top. Vector figures come from filled rectangles, and tables
 * come from spans laid out in rows and columns.
 */
#include "html/page/render_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_document.h"
#include "img/encode_image.h"
#include "text/page_spans.h"

namespace quirelle {
namespace {

using namespace test;

// Render sets both body_size and title_size to this value; only the header-row test raises
// title_size.
constexpr float body = 10;
constexpr uint32_t red_image = 30, blue_image = 31;
// A one-byte string holding a NUL, which brackets image indexes in the expected markers and src
// values.
const std::string nul(1, '\0');

Span word(std::string text, float x, float y, float size = body, float width = 0) {
  Span s;
  s.text = std::move(text);
  s.x = x;
  s.y = y;
  s.size = size;
  // With no width given, a span is half its size per byte wide: "Hello there." at 10 points is 60
  // wide.
  s.width = width > 0 ? width : float(s.text.size()) * size * 0.5f;
  return s;
}

Object rgb_image(uint8_t r, uint8_t g, uint8_t b) {
  std::string samples;
  // Four pixels of three bytes fill the 2 x 2 image at 8 bits per component.
  for (int i = 0; i < 4; ++i) samples += {char(r), char(g), char(b)};
  return stream({{"Subtype", name("Image")}, {"Width", make_integer(2)}, {"Height", make_integer(2)},
                 {"ColorSpace", name("DeviceRGB")}, {"BitsPerComponent", make_integer(8)}},
                samples);
}

// A page drawing `content`, with a red image Im1 and a blue image Im2.
Document page_drawing(std::string content) {
  Document doc = one_page_document(std::move(content), plain_font(),
                                   {{"XObject", dict({{"Im1", ref(red_image)}, {"Im2", ref(blue_image)}})}});
  put(doc, red_image, rgb_image(255, 0, 0));
  put(doc, blue_image, rgb_image(0, 0, 255));
  return doc;
}

// An image 200 x 100 points with its top at `top`.
std::string image_at(const char* name, int top) {
  // The cm matrix scales the unit square that Do draws to 200 x 100 and puts it at x 72, with its
  // bottom at top - 100. For example, image_at("Im1", 700) covers heights 600 to 700.
  return "q 200 0 0 100 72 " + std::to_string(top - 100) + " cm /" + name + " Do Q\n";
}

// A bar chart of six bars, 110 x 60 points, from (100, 500).
const std::string bar_chart =
    "100 500 10 60 re f 120 500 10 60 re f 140 500 10 60 re f 160 500 10 60 re f 180 500 10 60 re f "
    "200 500 10 60 re f\n";

// context.document keeps the address of doc, so the Document must outlive the Render. item is page
// 1 of test_page with the given spans.
struct Render {
  RenderContext context;
  PageItem item;

  explicit Render(const Document& doc, std::vector<Span> spans = {}) {
    context.document = &doc;
    context.body_size = body;
    context.title_size = body;
    item = PageItem{test_page, 1, std::move(spans)};
  }
  // A position of 0 makes this the first page, which is the only page given a title.
  PageResult run(size_t index = 1) const { return render_page(context, index, item); }
};

size_t count_of(const std::string& text, const std::string& part) {
  size_t n = 0;
  // Searching again one byte after each hit also counts overlapping occurrences.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(RenderPageTest, PageModeOpensAndClosesWithAnchors) {
  const Document doc = page_drawing("");
  Render render(doc, {word("Hello there.", 72, 700)});
  render.context.section_mode = false;
  render.context.anchors_by_page[1] = {{"chap-1", true, 700}, {"intro", false, 0}};
  // In page mode the page is wrapped in a section, and each of its anchors becomes an empty <a id>
  // before the text. Section mode writes the paragraph alone.
  EXPECT_EQ(render.run().html,
            "<section data-page=\"1\" id=\"page-1\">\n<a id=\"chap-1\"></a><a id=\"intro\"></a>\n"
            "<p>Hello there.</p>\n</section>\n");

  render.context.section_mode = true;
  render.context.anchors_by_page.clear();
  EXPECT_EQ(render.run().html, "<p>Hello there.</p>");
}

TEST(RenderPageTest, ImagesBecomeMarkersWithPayloadsInReadingOrder) {
  const Document doc = page_drawing(image_at("Im2", 300) + image_at("Im1", 700));
  Render render(doc);
  render.context.images = false;
  PageResult placeholders = render.run();
  // Left out, an image's marker asks for its number ('#').
  EXPECT_EQ(placeholders.html, "<figure><image " + nul + "#0" + nul + "></figure><figure><image " + nul + "#1" + nul +
                                   "></figure>");
  EXPECT_EQ(placeholders.image_payloads, (std::vector<std::string>{"", ""}));

  render.context.images = true;
  // With images on, the src holds only the index between NULs, and the encoded bytes go to
  // image_payloads at that index.
  PageResult inlined = render.run();
  EXPECT_EQ(inlined.html, "<figure><img src=\"" + nul + "0" + nul + "\" /></figure><figure><img src=\"" + nul + "1" +
                              nul + "\" /></figure>");
  DecodeCache cache;
  // The upper image (red) comes first, although the page draws it last.
  EXPECT_EQ(inlined.image_payloads, (std::vector<std::string>{*encode_image(cache, doc, {red_image, 0}),
                                                              *encode_image(cache, doc, {blue_image, 0})}));
}

TEST(RenderPageTest, CaptionNumberGivesTheFigureItsId) {
  const Document doc = page_drawing(image_at("Im1", 700));
  // The caption at 585 sits just under the image's bottom at 600, so it joins that figure, and
  // "Figure 3" gives the id fig-3.
  Render render(doc, {word("Figure 3: A red square.", 72, 585), word("Body text follows here.", 72, 500)});
  render.context.images = false;
  EXPECT_EQ(render.run().html, "<figure id=\"fig-3\"><image " + nul + "#0" + nul +
                                   "><figcaption>Figure 3: A red square.</figcaption></figure>"
                                   "<p>Body text follows here.</p>");
}

TEST(RenderPageTest, SmallTextInAFigureIsDroppedButHeadingsStay) {
  const Document doc = page_drawing(bar_chart);
  // The 7-point label lies inside the chart's area, 100 to 210 across and 500 to 560 up, below
  // body size. The 10-point heading at 540 is body sized.
  Render render(doc, {word("Axis label", 120, 530, 7), word("Introduction", 110, 540),
                      word("Body text far below the chart.", 72, 300)});
  const std::string html = render.run().html;
  ASSERT_EQ(count_of(html, "<svg"), 1u) << html;
  // Cutting the figure out leaves only the text outside it to count. The label must still appear
  // in the SVG as text.
  const std::string flow = html.substr(0, html.find("<figure>")) + html.substr(html.find("</figure>"));
  EXPECT_EQ(count_of(flow, "Axis label"), 0u) << html;
  EXPECT_EQ(count_of(flow, "Introduction"), 1u) << html;
  EXPECT_EQ(count_of(flow, "Body text far below"), 1u) << html;
  EXPECT_NE(html.find(">Axis label</text>"), std::string::npos) << html;
}

TEST(RenderPageTest, TextInTheTableBandLeavesTheFlow) {
  const Document doc = page_drawing("");
  std::vector<Span> spans;
  // Three rows sit 12 points apart, at 700, 688 and 676, each with cells 20 wide at 72, 150 and
  // 400.
  for (int row = 0; row < 3; ++row)
    for (auto [text, x] : {std::pair{"name", 72.0f}, {"1.5", 150.0f}, {"2.5", 400.0f}})
      spans.push_back(word(text, x, 700 - 12.0f * float(row), body, 20));
  // At 666, one body size under the last row, this line falls in the table's band and appears
  // nowhere in the output.
  spans.push_back(word("Just below the table", 100, 676 - body));
  spans.push_back(word("Well below the table", 100, 600));
  Render render(doc, spans);
  const std::string html = render.run().html;
  EXPECT_EQ(html.find("Just below"), std::string::npos) << html;
  EXPECT_EQ(html.rfind("<table>", 0), 0u) << html;
  EXPECT_NE(html.find("<p>Well below the table</p>"), std::string::npos) << html;
}

TEST(RenderPageTest, AWrappedCellLineBelowTheTableIsWrittenOnce) {
  // The last row's middle cell wraps onto a line of its own, which joins the
  // cell: the table reaches down to it, and it is not read again below.
  const Document doc = page_drawing("");
  std::vector<Span> spans;
  for (int row = 0; row < 3; ++row)
    for (auto [text, x] : {std::pair{"name", 72.0f}, {"1.5", 150.0f}, {"2.5", 400.0f}})
      spans.push_back(word(text, x, 700 - 12.0f * float(row), body, 20));
  // At 664 and under the middle column, this span sits 12 points below the last row, just like one
  // more row.
  spans.push_back(word("carried over", 150, 676 - 12, body, 60));
  spans.push_back(word("Well below the table", 100, 600));
  Render render(doc, spans);
  const std::string html = render.run().html;
  EXPECT_EQ(count_of(html, "carried over"), 1u) << html;
  EXPECT_NE(html.find("<p>Well below the table</p>"), std::string::npos) << html;
}

TEST(RenderPageTest, ATableHeaderRowIsNoTitle) {
  // The header cells are the largest text of the first page: they stay in
  // the table, and no title or header band is made of them.
  const Document doc = page_drawing("");
  std::vector<Span> spans;
  // The 13-point headers at 712 match the title_size set below, so they are the largest text on
  // page 0.
  for (auto [text, x] : {std::pair{"Item code", 72.0f}, {"Amount", 150.0f}, {"Product name", 400.0f}})
    spans.push_back(word(text, x, 712, 13, 40));
  for (int row = 0; row < 3; ++row)
    for (auto [text, x] : {std::pair{"302000001", 72.0f}, {"10.12", 150.0f}, {"mung beans", 400.0f}})
      spans.push_back(word(text, x, 700 - 12.0f * float(row), body, 30));
  Render render(doc, spans);
  render.context.title_size = 13;
  const std::string html = render.run(0).html;
  EXPECT_EQ(html.find("<h1>"), std::string::npos) << html;
  EXPECT_EQ(html.rfind("<table>", 0), 0u) << html;
  EXPECT_EQ(count_of(html, "Amount"), 1u) << html;
}

TEST(RenderPageTest, PagesOfTooManyOperationsHaveNoFigures) {
  for (size_t operations : {size_t(60'000), size_t(60'001)}) {
    // Each "n" ends a path without painting it: one operation.
    std::string content = bar_chart;
    // bar_chart holds twelve operations, six re and six f, so starting at 12 makes the total equal
    // operations. At 60,000 the chart stays, and at 60,001 it is dropped.
    for (size_t i = 12; i < operations; ++i) content += "n\n";
    const Document doc = page_drawing(content);
    EXPECT_EQ(count_of(Render(doc).run().html, "<svg"), operations <= 60'000 ? 1u : 0u) << operations;
  }
}

TEST(RenderPageTest, TitleOnlyOnTheFirstPage) {
  const Document doc = page_drawing("");
  // This bold span is above the body and is rendered as <h1> on page 0 only.
  Span title = word("The Study of Things", 72, 740);
  title.bold = true;
  Render render(doc, {title, word("Body text of the page.", 72, 700)});
  EXPECT_EQ(render.run(0).html, "<h1>The Study of Things</h1><p>Body text of the page.</p>");
  EXPECT_EQ(render.run(1).html.find("<h1>"), std::string::npos);
}

TEST(RenderPageTest, FormTextIsPartOfThePageOnce) {
  // The form is drawn shifted 100 points down, putting its words at 600 below the page's at 700.
  // It takes its font from its own resources.
  Document doc = one_page_document("BT /F1 10 Tf 72 700 Td (Page words.) Tj ET q 1 0 0 1 0 -100 cm /Fm1 Do Q",
                                   plain_font(), {{"XObject", dict({{"Fm1", ref(40)}})}});
  put(doc, 40, stream({{"Subtype", name("Form")}, {"Resources", dict({{"Font", dict({{"F1", ref(font_object)}})}})}},
                      "BT /F1 10 Tf 72 700 Td (Form words.) Tj ET"));
  Render render(doc, page_text_spans(doc, test_page));
  const std::string html = render.run().html;
  EXPECT_EQ(html, "<p>Page words. Form words.</p>");
  // The diagnostics still show the page's own stream only.
  EXPECT_EQ(page_spans(doc, test_page).size(), 2u);
  // page_text_spans adds the form's spans to the page's own, giving twice the count of page_spans.
  EXPECT_EQ(page_text_spans(doc, test_page).size(), 4u);
}

}  // namespace
}  // namespace quirelle
