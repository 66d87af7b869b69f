#pragma once
// Pages a reader turns to read: a page shown a quarter or half turn round
// (its Rotate entry), or one whose text is drawn turned. Their spans are
// moved into the frame the reader sees, where lines run left to right, so
// that lines, columns and tables are found as on any upright page.

#include <vector>

#include "document/access.h"
#include "text/span.h"

namespace quirelle {

// A page is turned for its text when more than this share of its
// characters (compared with >) run a quarter or half turn round, each
// within max_upright_angle of that direction.
inline constexpr float turned_text_share = 0.5f;

// The page's MediaBox (inherited), corners ordered; US Letter when missing
// or not four finite numbers.
struct PageBox {
  float x0 = 0, y0 = 0, x1 = 612, y1 = 792;
};
PageBox media_box(const Document& doc, ObjectId page);

// Removes the spans drawn wholly outside `box`, the page's MediaBox (more
// than off_page_slack points beyond it): a page that shows one part of a
// larger drawing shares its content with the pages showing the other
// parts, and the text no reader sees there is another page's. (A CropBox
// that shows a detail only still leaves the page's text to read.) Words
// right of the box that follow text of a line inside it within line_gap_em
// sizes stay with that line, and when every span lies outside, the box is
// taken to be wrong and all stay.
inline constexpr float off_page_slack = 2;
inline constexpr float line_gap_em = 2;
void drop_spans_off_page(std::vector<Span>& spans, const PageBox& box);

// Page user space to the space the reader sees (the identity for an
// upright page): the page's Rotate entry (inherited, multiples of 90
// degrees clockwise) first, then the quarter or half turn that sets most of
// the text upright. `spans` are the page's spans in user space.
Matrix reading_turn(const Document& doc, ObjectId page, const std::vector<Span>& spans);

// Moves the spans by `turn`: their start, and their direction, which is
// upright (0) when within max_upright_angle of it.
void turn_spans(std::vector<Span>& spans, const Matrix& turn);

// Turns the page's spans into the reader's frame; returns the turn.
Matrix turn_to_read(const Document& doc, ObjectId page, std::vector<Span>& spans);

}  // namespace quirelle
