#pragma once

// Marked content as the text walkers see it: which marked-content sequence
// (BMC/BDC ... EMC) a span is drawn in, so that the document's structure
// tree can say what the span is, and whether it is pagination (a running
// header, footer or page number the producer marked as an artifact).

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "document/content_operators.h"
#include "document/document.h"

namespace quirelle {

// What the innermost sequences say about the text drawn now.
struct MarkedContent {
  int32_t mcid = -1;        // of the innermost sequence with an MCID; -1 none
  uint32_t form = 0;        // object number of the form whose own MCID it is; 0 the page's
  bool pagination = false;  // inside /Artifact of type Pagination
};

struct MarkedContentStack {
  // What forms drawn here inherit: the state at their Do.
  MarkedContent base;
  std::vector<MarkedContent> open;  // one per open sequence, innermost last
  uint32_t unrecorded = 0;          // open sequences past the bound, not recorded
  // Where a BDC names its properties (/Properties of the resources), and the
  // form whose content this is (0: the page).
  const Dictionary* properties = nullptr;
  uint32_t form = 0;

  const MarkedContent& current() const { return open.empty() ? base : open.back(); }
};

// Sequences nested deeper than this are counted, not recorded.
inline constexpr size_t max_marked_content_depth = 256;

// BMC, BDC and EMC update the stack; gives false for any other operator,
// which leaves it alone. An EMC without a sequence open is ignored.
bool apply_marked_content(const Document& doc, MarkedContentStack& stack, ContentOperator op,
                          std::span<const Object> operands);

// Sets the marked content of spans [first, end of `spans`) to `marks`.
template <class Spans>
void mark_spans(Spans& spans, size_t first, const MarkedContent& marks) {
  for (size_t i = first; i < spans.size(); ++i) {
    spans[i].mcid = marks.mcid;
    spans[i].mcid_form = marks.form;
    spans[i].pagination = marks.pagination;
  }
}

}  // namespace quirelle
