#pragma once

// The page walker: a page's content turned into spans, with or without the
// text drawn inside Form XObjects.

#include <string_view>
#include <vector>

#include "document/document.h"
#include "text/font_record.h"
#include "text/page_context.h"
#include "text/span.h"

namespace quirelle {

struct VectorPath;

// The page's spans in content order, duplicates removed. Empty when the
// page's content cannot be read. Callers that walk many pages pass one
// context so each font and stream is loaded once.
std::vector<Span> page_spans(const Document& doc, ObjectId page, const PageContext& context = {});

// The page's spans followed by the spans of the text inside the Form
// XObjects it draws (form_text_spans.h), in place on the page, duplicates
// removed. Everything that reads a page's text uses these; page_spans alone
// describes the page's own stream for the diagnostics. A scanned page's
// spans are read by OCR (ocr_page.h), and `scan_rules`, when given, receives
// the ruling lines OCR found on it.
std::vector<Span> page_text_spans(const Document& doc, ObjectId page, const PageContext& context = {},
                                  std::vector<VectorPath>* scan_rules = nullptr);

// Drops every span whose text equals that of an earlier span less than a
// point away across and up the page: text drawn twice at almost the same
// place, as for fake bold. Order is kept.
void remove_duplicate_spans(std::vector<Span>& spans);

}  // namespace quirelle
