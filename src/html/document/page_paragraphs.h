#pragma once
// A paragraph that a page break cut in two: the page's last line leaves its
// sentence open and the next page's text goes on in lower case.

#include <string>

namespace quirelle {

// When `before` (the document so far) ends with a paragraph whose text
// ends without a closing mark and `next` (the next page's HTML) starts with
// a paragraph whose text starts with a lower-case letter, makes them one
// paragraph: the closing tag leaves `before`, the opening tag leaves `next`,
// and a word broken by a hyphen at the break is joined.
void join_paragraph_across_pages(std::string& before, std::string& next);

}  // namespace quirelle
