#pragma once
// Words of a scanned line joined into runs, the spans of a scan. One span
// per word would hand the page's line and column finders hundreds of small
// boxes; words a word space apart on one of Tesseract's lines are one run,
// as drawn text mostly is, while a gap much wider than a word space (the
// gap between two table cells, a gutter the line crosses) still parts two
// runs, so that cells and columns stay apart.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ocr/ocr_engine.h"

namespace quirelle {

// A gap between two words wider than this many ems (compared with >) ends a
// run: word spaces, even of justified lines, stay below it.
inline constexpr float max_word_gap_em = 1.0f;
// Between two numbers a gap wider than this many ems (compared with >) ends
// a run too: number columns are set as little as half an em apart.
inline constexpr float max_number_gap_em = 0.45f;
// So does a gap wider than this many ems (compared with >) that is more
// than wide_gap_ratio times the line's median gap (compared with >): a
// table's columns set closer than max_word_gap_em stand out from their
// rows' word spaces, which a justified line stretches all alike.
inline constexpr float min_column_gap_em = 0.5f;
inline constexpr float wide_gap_ratio = 2.0f;

// The runs of the words `kept` (indices into `words`, in Tesseract's
// order), each a list of positions in `kept`, in order. `em` is the type
// size in pixels of each kept word's line. Runs never span two lines, nor
// a rule glyph between two kept words, nor one of the vertical `rules`
// (which Tesseract takes out of the picture, leaving the cells of a tightly
// ruled table a word space apart).
std::vector<std::vector<size_t>> word_runs(std::span<const OcrWord> words, std::span<const size_t> kept,
                                           std::span<const float> em, std::span<const OcrRule> rules = {});

// Whether a word is a ruling line read as text: a table's vertical rules
// come out of OCR as "|" between the words of two cells.
bool is_rule_glyph(std::string_view text);

// Takes off the rule glyphs a word begins or ends with, where OCR glued a
// table's rule to the text of a cell, unless nothing else is left.
void trim_rule_glyphs(std::string& text);

// Whether `text` is a number as tables print them: digits with signs,
// brackets, separators and a percent sign.
bool is_number_word(std::string_view text);

}  // namespace quirelle
