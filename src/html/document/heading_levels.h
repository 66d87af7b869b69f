#pragma once
// Heading levels for the whole document. The page renderer judges each
// heading on its own page; here headings that look alike (size and weight)
// get one level across all pages, and the levels run on from the title
// without a gap: the sections of a titled document are h2, their
// subsections h3.

#include <vector>

#include "html/page/render_page.h"

namespace quirelle {

// Rewrites the heading tags of every page by the look recorded for them. A
// page whose tags and records do not pair up is left as it is.
void level_headings(std::vector<PageResult>& pages);

}  // namespace quirelle
