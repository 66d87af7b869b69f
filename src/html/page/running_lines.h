#pragma once
// Running headers and footers: lines at the top or bottom of the page that
// recur on many pages with the same words, their page numbers and dates
// aside. They are page furniture, not text of the document, wherever the
// layout would put them (a heading, a paragraph of their own, or the middle
// of a paragraph that runs on from the page before).

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "html/page/text_line.h"
#include "text/span.h"

namespace quirelle {

// What identifies a running line: its letters, lower-cased, without digits,
// spaces or punctuation, so that "Page 3 of 12" and "Page 4 of 12" agree.
std::string running_key(std::string_view text);

// The keys (with the height of their baseline) of the text pieces that
// stand apart from the body at the top or bottom of at least 3 pages and of
// at least a tenth of them, and of the heights where such rows carry a page
// number beside their words on at least 3 pages and a quarter of them (a
// header naming the chapter or entry the page is in). `pages` holds each
// page's spans.
std::unordered_set<std::string> running_keys(const std::vector<const std::vector<Span>*>& pages);

// Removes the lines standing apart at the page's top or bottom whose key and
// height, or whose numbered height, are in `keys`, unless they are set larger than the body (a title page's title) or are
// headings.
void remove_running_lines(std::vector<TextLine>& lines, const std::unordered_set<std::string>& keys,
                          float body_size);

}  // namespace quirelle
