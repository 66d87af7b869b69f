#pragma once
// Recognisers for section headings and the document title. Both read a
// line's text and its size relative to the document's body size.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "html/page/text_line.h"

namespace quirelle {

struct HeadingMatch {
  int level = 0;         // 1, 2 or 3
  size_t run_count = 0;  // leading runs that form the heading; the rest is body text
};

// Whether the line is a section heading, of which level, and how many of its
// runs belong to it (a bold or numbered run-in heading is followed by text).
std::optional<HeadingMatch> classify_heading(const TextLine& line, float body_size);

struct DocumentTitle {
  std::string text;                   // words joined by single spaces, not escaped
  std::vector<uint32_t> line_indices;  // ascending
  // Short lines above the title (a header band) and right below it (author,
  // affiliation, date): text of the page, never headings. Ascending.
  std::vector<uint32_t> byline_indices;
};

// The document title among the first page's lines, if any.
std::optional<DocumentTitle> find_title(std::span<const TextLine> lines, float body_size);

// A relation symbol with at most one word of two ASCII letters or more
// ("x = y + z", "a \u2264 b"): a formula, neither heading nor title.
bool looks_like_formula(std::string_view text);

// The line opens with a bold label closed by a full stop or colon and goes
// on in plain text ("Warning. Never open a hive ..."): a paragraph starts.
bool starts_with_label(const TextLine& line);

// Level of a leading section number followed by a name ("2 Methods" 1,
// "2.1 Data" 2, "A.1 Proof" 2, "3.2.1.4 X" 3).
std::optional<int> section_number(std::string_view text);
// A leading roman numeral with a full stop, then a name ("IV. Results").
bool roman_number(std::string_view text);
// Looks like an author or citation line: a comma, a final full stop, a year
// or an initial after a word.
bool byline(std::string_view text);
// An initial after a word: a space, an ASCII capital and a full stop ("John Q. Public").
bool initial_after_word(std::string_view text);
// A line of a printed table of contents: a dot leader, then a page number
// ("1. Method......4", "2 Orientation . . . . 3").
bool contents_entry(std::string_view text);
// Could be (part of) a title: two words or more, not numbered, not a byline,
// not the abstract.
bool title_candidate(std::string_view text);

}  // namespace quirelle
