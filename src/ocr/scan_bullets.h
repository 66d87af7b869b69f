#pragma once
// Bullets on scans. Tesseract has no class for a printed bullet and reads
// one as the letter or sign it resembles ("=", "e", "«", "*", "Y" for a
// check mark), often with little confidence. A list shows itself by its
// layout instead: a small mark starts the line, and the item's text starts
// right of it where the item's next line starts too (a hanging indent), or
// where the text of the next item, behind a mark of its own, starts.

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "ocr/ocr_engine.h"

namespace quirelle {

// What a bullet read by OCR becomes.
inline constexpr std::string_view scanned_bullet = "\u2022";

// A mark is read as at most this many characters: the shapes of check
// marks and arrows come out as two or three signs.
inline constexpr size_t max_mark_chars = 3;
// A mark is no wider and no higher than this many ems (compared with <=),
// and at most this many times as wide as high or as high as wide (<=).
inline constexpr float max_mark_em = 1.0f;
inline constexpr float max_mark_aspect = 2.0f;
// Left edges this close (ems, compared with <=) are aligned.
inline constexpr float align_em = 0.4f;
// An item's next line lies at most this many ems below it (compared with
// <=); the next item's mark at most max_item_step_em.
inline constexpr float max_line_step_em = 2.0f;
inline constexpr float max_item_step_em = 8.0f;

// Which of `words` (in Tesseract's order, with their line numbers) are list
// bullets: the first word of a line, of one character or of two or three
// that are not all letters, with no digit, small and compact, followed on its
// line by the item's text. A mark that is no letter needs either a hanging
// indent or a second item; a letter, which might be a word of the text
// ("A", "I"), needs a second item: the next or previous item's mark aligned
// with it, their texts aligned too, and no line between them starting
// where the marks stand without a mark, as the lines of a paragraph would.
std::vector<bool> bullet_words(std::span<const OcrWord> words);

}  // namespace quirelle
