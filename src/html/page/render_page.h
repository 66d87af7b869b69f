#pragma once
// The page renderer: one page's text lines, title, tables, images, vector
// figures and captions put in reading order and written as one HTML
// fragment. Images travel beside the fragment as payloads, referred to by
// markers (a NUL, the page-local index, a NUL) that the document stage
// renumbers and resolves.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "document/access.h"
#include "document/document.h"
#include "document/stream_cache.h"
#include "html/page/blocks.h"
#include "html/page/link_target.h"
#include "html/page/structure_roles.h"
#include "img/vector_path.h"
#include "text/span.h"

namespace quirelle {

// One page as the conversion's first stage leaves it.
struct PageItem {
  ObjectId page;
  uint32_t page_number = 0;  // from 1
  std::vector<Span> spans;   // the page's text, forms included
  bool read = true;          // false: past the work budget, the page shows nothing
  // User space to the space the reader sees, which the spans are already
  // in: a turned page (page_turn.h) draws its images and paths through it.
  Matrix turn = identity_matrix;
  std::vector<VectorPath> scan_rules;  // ruling lines OCR found on a scan, in the reader's space
};

// What every page rendering of one conversion shares, read-only.
struct RenderContext {
  bool section_mode = true;  // false: one <section data-page> per page
  std::map<uint32_t, std::vector<NamedAnchor>> anchors_by_page;
  std::map<uint32_t, std::vector<LinkTarget>> links_by_page;
  std::vector<LinkTarget> no_links;  // for pages without an entry
  float body_size = 10;              // the document's body text size, points
  const Document* document = nullptr;
  bool images = true;  // false: numbered placeholders instead of image data
  bool vector_figures = true;  // false: a figure's labels as text instead of its SVG
  float title_size = 10;
  StreamCache* streams = nullptr;  // decoded streams shared by the pages
  // The structure tree's roles, when the document has a tree worth using;
  // null: the layout rules alone.
  std::shared_ptr<const DocumentRoles> roles;
  // Running headers and footers of the document (running_lines.h).
  std::unordered_set<std::string> running_keys;
};

struct PageResult {
  std::string html;
  // One entry per marker, in marker order: the image's data URI, or the
  // empty text in placeholder mode.
  std::vector<std::string> image_payloads;
  // The look of each heading tag of `html`, in order.
  std::vector<HeadingStyle> headings;
};

// Lines smaller than this fraction of the body size (compared with <) near
// a figure are its labels, not text of the page.
inline constexpr float figure_label_size_ratio = 0.82f;
// How far around a figure, in body sizes, its small labels are looked for.
inline constexpr float figure_near_em = 2.2f;
// Margin around a figure box, in points, within which text belongs to it.
inline constexpr float figure_text_margin_pt = 4;

// The fragment of the page `item`, which is page `index` (from 0) of the
// conversion. Never fails: what cannot be read is left out.
PageResult render_page(const RenderContext& context, size_t index, const PageItem& item);

}  // namespace quirelle
