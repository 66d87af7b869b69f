#pragma once
// The line builder: the spans of one page become text lines in reading
// order, each made of runs of one style and one link target.

#include <span>
#include <vector>

#include "html/page/link_target.h"
#include "html/page/text_line.h"
#include "text/span.h"

namespace quirelle {

// Rotated spans (|angle| >= 0.01 radians) and spans with empty text take no
// part. `links` are the page's link targets; a span whose centre lies in a
// target's rectangle links to it. `roles`, when given, are the structure
// roles of `spans`, one each; a line takes that of its first span with one.
std::vector<TextLine> build_lines(const std::vector<Span>& spans, const std::vector<LinkTarget>& links,
                                  std::span<const LineRole> roles = {});

// Whether `text`, spaces aside, is 1 to 4 ASCII digits.
bool is_page_number_text(std::string_view text);

// Drops lines of 1 to 4 ASCII digits lying in the top or bottom 7% of the
// page's text, keeping the order of the others.
std::vector<TextLine> remove_page_numbers(std::vector<TextLine> lines);

}  // namespace quirelle
