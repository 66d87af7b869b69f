#pragma once

// The text that form fields show: it lives in the appearance streams of
// their widget annotations, not in the page's content, yet it is what a
// reader of the page sees (a filled-in form's answers, a signature's lines).

#include <vector>

#include "document/document.h"
#include "document/work_budget.h"
#include "text/page_fonts.h"
#include "text/span.h"

namespace quirelle {

// Appends the spans of the normal appearances of the page's Widget
// annotations that are shown on screen (not Invisible, Hidden or
// NoView), each placed in its Rect as the PDF standard maps an appearance's
// BBox there. At most max_text_annotations per page are read.
void annotation_text_spans(const Document& doc, ObjectId page, LazyFonts& fonts, std::vector<Span>& out,
                           PageWork* work = nullptr);

inline constexpr size_t max_text_annotations = 2000;

}  // namespace quirelle
