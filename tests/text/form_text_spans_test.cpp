/*
 * Checks form_text_spans, which walks decoded page operations, enters each Form XObject that a Do
 * names through the given map, and appends spans only for text drawn inside forms, placed through
 * the form Matrix and the CTM current at the Do. The helpers store the form under test as object
 * 20, which the page names Fm1. walk_page decodes the page's content stream, loads its fonts
 * lazily and starts from an identity CTM at a chosen depth. It returns both the spans and the CTM
 * the walk left behind.
 */
#include "text/form_text_spans.h"

#include <gtest/gtest.h>

#include <chrono>
#include <numbers>
#include <string>
#include <vector>

#include "text/page_fonts.h"
#include "text/page_spans.h"
#include "span_test_support.h"
#include "support/test_document.h"

namespace quirelle {
namespace {

using namespace test;

// Object number of the outermost form; chained forms follow at 21, 22 and on, each naming the next
// as its own Fm1.
constexpr uint32_t first_form = 20;

// A Form XObject drawing `content` with font F1 and, as Fm1, the object
// `next` (when not 0).
Object form(std::string content, uint32_t next = 0, Object matrix = make_null()) {
  Entries resources = {{"Font", dict({{"F1", ref(font_object)}})}};
  // A next of 0 writes no XObject resources, which ends a chain of forms.
  if (next) resources.emplace_back("XObject", dict({{"Fm1", ref(next)}}));
  Entries entries = {{"Subtype", name("Form")}, {"Resources", dict(std::move(resources))}};
  // The default null writes no Matrix; cases without one expect positions mapped by the CTM alone.
  if (!matrix.is(ObjectKind::Null)) entries.emplace_back("Matrix", std::move(matrix));
  return stream(std::move(entries), std::move(content));
}

Object matrix(float a, float b, float c, float d, float e, float f) {
  return array({make_real(a), make_real(b), make_real(c), make_real(d), make_real(e), make_real(f)});
}

// A page whose resources name object 20 as Fm1.
Document page_with_forms(std::string content) {
  return one_page_document(std::move(content), plain_font(), {{"XObject", dict({{"Fm1", ref(first_form)}})}});
}

// The CTM is passed to the walk by reference, so a test can read what the page operations left in
// it.
struct Walk {
  std::vector<Span> spans;
  Matrix ctm = identity_matrix;
};

// depth is the nesting level the walk starts at; forms_nest_eight_levels shows that starting at 1
// instead of 0 enters one form fewer.
Walk walk_page(const Document& doc, int depth = 0) {
  const Dictionary& page = *dict_by_id(doc, test_page);
  const Dictionary& resources = *dict_entry(doc, page, "Resources");
  const Operations ops = decode_operations(std::get<std::shared_ptr<const Stream>>(
                                               doc.objects.at(object_key(ObjectId{content_object, 0})).value)
                                               ->data);
  Walk walk;
  LazyFonts fonts = page_fonts(doc, test_page);
  form_text_spans(doc, ops, fonts, xobject_map(doc, resources), walk.ctm, depth, walk.spans);
  return walk;
}

TEST(form_text_spans_test, text_inside_forms) {
  struct Case {
    const char* what;
    std::string page;
    Object form;
    std::vector<SpanView> spans;
  };
  const float quarter_turn = std::numbers::pi_v<float> / 2;
  // Worked example for the first case: the form matrix moves 5 0 Td to (15, 20), and the page's 2
  // 0 0 2 cm doubles that to (30, 40). The size 10 and the two half-em glyphs double to 20 and 20.
  // In the rotated case "B" starts 10 text units along the line, which the matrix turns and
  // doubles to y 20.
  const std::vector<Case> cases = {
      {"form matrix then page CTM", "2 0 0 2 0 0 cm /Fm1 Do",
       form("BT /F1 10 Tf 5 0 Td (AB) Tj ET", 0, matrix(1, 0, 0, 1, 10, 20)), {{"AB", 30, 40, 20, 20}}},
      {"upright position always through the CTM", "0.5 0 0 0.5 0 0 cm /Fm1 Do",
       form("BT /F1 12 Tf 100 700 Td (A) Tj ET"), {{"A", 50, 350, 6, 3}}},
      {"rotated form", "/Fm1 Do", form("BT /F1 10 Tf (A B) Tj ET", 0, matrix(0, 2, -2, 0, 0, 0)),
       {{"A ", 0, 0, 20, 0, quarter_turn}, {"B", 0, 20, 20, 0, quarter_turn}}},
      {"rise ignored", "/Fm1 Do", form("BT /F1 10 Tf 3 Ts (A) Tj ET"), {{"A", 0, 0, 10, 5}}},
      {"a short Matrix is ignored", "/Fm1 Do", form("BT /F1 10 Tf (A) Tj ET", 0, array({make_integer(2)})),
       {{"A", 0, 0, 10, 5}}},
      {"the CTM at the Do counts", "q 1 0 0 1 7 0 cm /Fm1 Do Q /Fm1 Do", form("BT /F1 10 Tf (A) Tj ET"),
       {{"A", 7, 0, 10, 5}, {"A", 0, 0, 10, 5}}},
      {"fresh text state in the form", "BT /F1 12 Tf 50 50 Td ET /Fm1 Do", form("(A) Tj"), {}},
      {"small text dropped", "/Fm1 Do", form("BT /F1 1.5 Tf (A) Tj ET"), {}},
      {"page text is not emitted", "BT /F1 10 Tf (P) Tj ET", form("BT /F1 10 Tf (A) Tj ET"), {}},
      {"unknown name", "/Fm9 Do", form("BT /F1 10 Tf (A) Tj ET"), {}},
      {"image XObject", "/Fm1 Do", stream({{"Subtype", name("Image")}, {"Resources", dict({})}}, "BT (A) Tj ET"), {}},
      {"no Resources", "/Fm1 Do", stream({{"Subtype", name("Form")}}, "BT 10 0 0 10 0 0 Tm (A) Tj ET"), {}},
      {"undecodable data", "/Fm1 Do",
       stream({{"Subtype", name("Form")}, {"Resources", dict({})}, {"Filter", name("FlateDecode")}}, "junk"), {}},
  };
  // Each case builds a new document, so no form stored by one case reaches the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Document doc = page_with_forms(c.page);
    put(doc, first_form, c.form);
    EXPECT_EQ(views_of(walk_page(doc).spans), c.spans);
  }
}

// page_spans skips the Do and reports only the page's "P", while the form walker reports only the
// form's "A", so running both yields each text once.
TEST(form_text_spans_test, only_the_form_walker_reads_forms) {
  Document doc = page_with_forms("BT /F1 10 Tf (P) Tj ET /Fm1 Do");
  put(doc, first_form, form("BT /F1 10 Tf (A) Tj ET"));
  EXPECT_EQ(views_of(page_spans(doc, test_page)), (std::vector<SpanView>{{"P", 0, 0, 10, 5}}));
  EXPECT_EQ(views_of(walk_page(doc).spans), (std::vector<SpanView>{{"A", 0, 0, 10, 5}}));
}

TEST(form_text_spans_test, forms_nest_eight_levels) {
  // Form 20 + k is at depth k + 1, shows "L<depth>" and draws the next one.
  Document doc = page_with_forms("/Fm1 Do");
  // Ten forms are stored, more than the walk enters, so the depth limit and not the end of the
  // chain stops it; the last form names object 30, which is never stored.
  for (uint32_t k = 0; k < 10; ++k)
    put(doc, first_form + k, form("BT /F1 10 Tf (L" + std::to_string(k + 1) + ") Tj ET /Fm1 Do", first_form + k + 1));
  std::vector<std::string> texts;
  for (const Span& s : walk_page(doc).spans) texts.push_back(s.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8"}));
  EXPECT_EQ(walk_page(doc, 1).spans.size(), 7u);  // the operations given count as depth 1
  // Starting past max_form_depth enters no form at all.
  EXPECT_TRUE(walk_page(doc, max_form_depth + 1).spans.empty());
}

// A form naming itself as Fm1 has its text reported once, not repeated down to the depth limit.
TEST(form_text_spans_test, forms_that_draw_themselves_are_entered_once) {
  Document doc = page_with_forms("/Fm1 Do");
  put(doc, first_form, form("BT /F1 10 Tf (A) Tj ET /Fm1 Do", first_form));
  EXPECT_EQ(walk_page(doc).spans.size(), 1u);

  // A two-form cycle, 20 drawing 21 drawing 20, gives A then B: each form shows its text before
  // its Do, and neither is entered a second time along the chain.
  put(doc, first_form, form("BT /F1 10 Tf (A) Tj ET /Fm1 Do", first_form + 1));
  put(doc, first_form + 1, form("BT /F1 10 Tf (B) Tj ET /Fm1 Do", first_form));
  auto spans = walk_page(doc).spans;
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(spans[0].text, "A");
  EXPECT_EQ(spans[1].text, "B");
}

TEST(form_text_spans_test, repeated_drawing_is_bounded) {
  // Eight levels, each drawing the next fifty times: 50^8 visits unbounded.
  std::string draws;
  for (int i = 0; i < 50; ++i) draws += "/Fm1 Do ";
  Document doc = page_with_forms(draws);
  for (uint32_t k = 0; k < 8; ++k) put(doc, first_form + k, form("BT /F1 10 Tf (A) Tj ET " + draws, first_form + k + 1));
  const auto start = std::chrono::steady_clock::now();
  const auto spans = walk_page(doc).spans;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // The count must exceed 1000 yet stay under 100000, so repeated draws are neither collapsed to a
  // single visit nor expanded in full; the clock bounds the time at five seconds.
  EXPECT_GT(spans.size(), 1000u);
  EXPECT_LT(spans.size(), 100000u);
}

// Trace: the translation inside q...Q is undone, 2 0 0 2 cm gives scale 2, and the last q is never
// closed, so its 3 0 0 3 cm stays and the CTM ends at scale 6.
TEST(form_text_spans_test, page_ctm_is_updated_in_place) {
  Document doc = page_with_forms("q 1 0 0 1 5 5 cm Q 2 0 0 2 0 0 cm q 3 0 0 3 0 0 cm");
  EXPECT_EQ(walk_page(doc).ctm, (Matrix{6, 0, 0, 6, 0, 0}));
}

// Object 30 holds the XObject dictionary behind a reference. Only A, whose value is itself a
// reference, enters the map; the inline stream B and the integer C are left out. Resources with no
// XObject entry give an empty map.
TEST(form_text_spans_test, xobject_map_keeps_references) {
  Document doc;
  put(doc, 30, dict({{"A", ref(5)}, {"B", stream({}, "")}, {"C", make_integer(1)}}));
  XObjectMap map = xobject_map(doc, dict_of(dict({{"XObject", ref(30)}})));
  ASSERT_EQ(map.size(), 1u);
  EXPECT_EQ(map.at("A"), (ObjectId{5, 0}));
  EXPECT_TRUE(xobject_map(doc, dict_of(dict({}))).empty());
}

}  // namespace
}  // namespace quirelle
