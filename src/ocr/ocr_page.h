#pragma once
// Scanned pages read by OCR: the words Tesseract finds in a page's images
// become spans like any drawn text, so lines, blocks, headings, lists,
// tables and reading order are found on them the same way.

#include <vector>

#include "document/document.h"
#include "img/vector_path.h"
#include "text/page_context.h"
#include "text/span.h"

namespace quirelle {

// OCR reads the page at this resolution, lower when the page would pass
// max_ocr_pixels.
inline constexpr float ocr_dpi = 300;
inline constexpr uint64_t max_ocr_pixels = 40'000'000;
// A page's recognition stops after this long; what was read is kept.
inline constexpr int max_ocr_page_ms = 30'000;
// Under "auto", a page is read when it has no letter or digit of text and
// its images cover at least this share of it (compared with >=).
inline constexpr float min_ocr_image_cover = 0.5f;
// Words Tesseract is less sure of than this (0-100, compared with <) are
// dropped: they are mostly specks and picture detail.
inline constexpr float min_word_confidence = 30;

// Adds the recognised words to `spans` (the page's text spans, in user
// space) as doc.ocr says: under "auto" only for a page without text whose
// images cover most of it; under "always" for any page with images, words
// where the page has text of its own left out. Words of a page turned a
// quarter or half round are found upright and carry the turn as their angle.
// `rule_lines`, when given, receives the ruling lines of a scan read as it
// lies (a table's grid), as stroked lines in user space like a page's own.
void add_ocr_spans(const Document& doc, ObjectId page, std::vector<Span>& spans, const PageContext& context,
                   std::vector<VectorPath>* rule_lines = nullptr);

}  // namespace quirelle
