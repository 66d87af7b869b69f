#pragma once
// Text passes that repair what rendering pages one at a time breaks: running
// headers taken for headings on every page, links, lists, equations and
// figures cut at line or page breaks, and ids repeated across pages. Each
// takes the whole document and returns a new one; they run in the order
// declared here, and each is a single forward scan that copies what it does
// not recognise unchanged.

#include <string>
#include <string_view>

namespace quirelle {

// What a heading says once its number is set aside: the inner HTML without
// tags, leading white space and leading run of letters, digits and '.',
// lower-cased, with white space runs collapsed to single spaces.
// "3.2 Related Work" gives "related work", a single word gives "".
std::string heading_key(std::string_view inner_html);

// Headings whose key (4 bytes or longer) occurs 3 times or more become
// paragraphs, except the first level-1 heading with that key.
std::string demote_running_headers(std::string_view html);

// Joins links to the same target separated only by white space.
std::string merge_split_links(std::string_view html);

// Joins a list with the list of the same kind that follows it ("ul", then
// "ol"), pulling up to 3 short paragraphs in between into the last item.
std::string merge_lists(std::string_view html);

// Joins runs of two or more tiny formula-like paragraphs into one.
std::string merge_formula_paragraphs(std::string_view html);

// Joins a media-only figure and a caption-only figure next to each other.
std::string merge_figures(std::string_view html);

// Renames repeated id values so that every id of the document is unique.
std::string deduplicate_ids(std::string_view html);

}  // namespace quirelle
