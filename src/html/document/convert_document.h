#pragma once
// The whole-document HTML conversion: pages read and rendered in parallel,
// joined behind the document head, repaired where page boundaries broke
// things, given sections and a table of contents, and their image markers
// resolved.

#include <string>
#include <string_view>

#include "document/document.h"
#include "document/stream_cache.h"
#include "html/page/render_page.h"

namespace quirelle {

struct ConversionSettings {
  bool section_mode = true;  // false: one section per page
  bool images = true;        // false: numbered <image N> placeholders
  bool toc = true;           // insert the table of contents
  bool tags = true;          // false: layout rules only, the structure tree ignored
  bool vector_figures = true;  // false: figures keep caption and labels, not their SVG
};

// The document as one HTML text. Never fails: whatever cannot be read is
// left out. Runs on the calling thread and the shared worker pool; with the
// environment variable QREL_PROFILE set (even empty) the stage times go to
// standard error.
std::string convert_document(const Document& doc, const ConversionSettings& settings);

// The conversion's first stage (every page's spans, read in parallel, in
// page order within the work budget) and the context its pages are rendered
// with; exposed for measuring pages one by one. Streams decoded by the
// first stage are kept in `streams` for the renderer.
std::vector<PageItem> read_pages(const Document& doc, StreamCache* streams = nullptr);
RenderContext render_context(const Document& doc, const ConversionSettings& settings,
                             const std::vector<PageItem>& items, StreamCache* streams = nullptr);

// The document's body text size is the most frequent size of upright spans,
// rounded to whole points (halves away from zero), the smallest of equally
// frequent sizes; this when there is no upright span.
inline constexpr float default_body_size = 10;

}  // namespace quirelle
