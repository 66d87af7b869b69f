/*
 * Checks that spans from page_text_spans carry three things: the MCID of the innermost enclosing
 * marked-content sequence that has one, the form object whose own stream declared that MCID, and
 * whether they lie in a Pagination artifact. marked_spans reduces each span to those fields and
 * its text. shown draws one line at x 72 at its own height, so each call yields a separate span.
 */
#include "text/marked_content.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/page_spans.h"
#include "support/test_document.h"

namespace quirelle {
namespace {

using namespace test;

// Going by the expectations, mcid is -1 outside any MCID, and form is 0 when the MCID comes from
// the page's own stream.
struct Marked {
  std::string text;
  int32_t mcid;
  uint32_t form;
  bool pagination;
  friend bool operator==(const Marked&, const Marked&) = default;
};

std::ostream& operator<<(std::ostream& os, const Marked& m) {
  return os << "{" << m.text << ", " << m.mcid << ", " << m.form << ", " << m.pagination << "}";
}

std::vector<Marked> marked_spans(const Document& doc) {
  std::vector<Marked> out;
  for (const Span& s : page_text_spans(doc, test_page))
    out.push_back({s.text, s.mcid, s.mcid_form, s.pagination});
  return out;
}

std::string shown(const char* text, int y) {
  return "BT /F1 10 Tf 72 " + std::to_string(y) + " Td (" + text + ") Tj ET";
}

// Trace: "nested" sits in a BMC with no MCID and keeps 3. /Named resolves through the page's
// Properties to 7. The second EMC after "named" has nothing to close and is skipped. The footer
// has no MCID but is flagged as pagination.
TEST(marked_content_test, spans_carry_the_innermost_mcid) {
  // Inline properties, properties named in the page's resources, a nested
  // sequence without an MCID, an unbalanced EMC, and a pagination artifact.
  const std::string content = "/P <</MCID 3>> BDC " + shown("inline", 700) + " /Span BMC " + shown("nested", 680) +
                              " EMC EMC /P /Named BDC " + shown("named", 660) + " EMC EMC " + shown("outside", 640) +
                              " /Artifact <</Type /Pagination>> BDC " + shown("footer", 620) + " EMC";
  const Document doc = one_page_document(content, plain_font(),
                                         {{"Properties", dict({{"Named", dict({{"MCID", make_integer(7)}})}})}});
  EXPECT_EQ(marked_spans(doc), (std::vector<Marked>{{"inline", 3, 0, false},
                                                    {"nested", 3, 0, false},
                                                    {"named", 7, 0, false},
                                                    {"outside", -1, 0, false},
                                                    {"footer", -1, 0, true}}));
}

TEST(marked_content_test, forms_inherit_or_mark_their_own) {
  // Form 20 marks nothing of its own: its text is in the page's MCID 1.
  // Form 21 marks MCID 0 of its own, which the tree names by its stream.
  Document doc = one_page_document("/P <</MCID 1>> BDC /Fm1 Do EMC /P <</MCID 2>> BDC /Fm2 Do EMC", plain_font(),
                                   {{"XObject", dict({{"Fm1", ref(20)}, {"Fm2", ref(21)}})}});
  const Object resources = dict({{"Font", dict({{"F1", ref(font_object)}})}});
  put(doc, 20, stream({{"Subtype", name("Form")}, {"Resources", resources}}, shown("inherited", 700)));
  put(doc, 21, stream({{"Subtype", name("Form")}, {"Resources", resources}},
                      "/Span <</MCID 0>> BDC " + shown("own", 680) + " EMC " + shown("unmarked", 660)));
  // "unmarked" follows the form's own EMC, so it falls back to the page's MCID 2 with form 0.
  EXPECT_EQ(marked_spans(doc), (std::vector<Marked>{{"inherited", 1, 0, false},
                                                    {"own", 0, 21, false},
                                                    {"unmarked", 2, 0, false}}));
}

// BDCs beyond max_marked_content_depth must still be matched by their EMCs: once all of them
// close, the text carries no MCID.
TEST(marked_content_test, nesting_past_the_bound_stays_balanced) {
  std::string content;
  for (size_t i = 0; i < max_marked_content_depth + 10; ++i) content += "/P <</MCID " + std::to_string(i) + ">> BDC ";
  for (size_t i = 0; i < max_marked_content_depth + 10; ++i) content += "EMC ";
  content += shown("after", 700);
  EXPECT_EQ(marked_spans(one_page_document(content)), (std::vector<Marked>{{"after", -1, 0, false}}));
}

}  // namespace
}  // namespace quirelle
