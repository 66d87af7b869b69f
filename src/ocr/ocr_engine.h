#pragma once
// Tesseract, one engine per worker thread and language set, created on the
// thread's first page and kept: loading a language model takes longer than
// reading a page. Tesseract's own threads are off, so pages run side by
// side on the caller's pool instead.

#include <string>
#include <vector>

#include "img/image_placement.h"

namespace quirelle {

// One recognised word; boxes in pixels of the raster read, y growing down.
struct OcrWord {
  std::string text;
  int left = 0, top = 0, right = 0, bottom = 0;
  int baseline = 0;      // y of the baseline at the word's left edge
  int line_height = 0;   // height of the word's text line
  float line_size = 0;   // ascender top to descender foot by the line's model: its type size
  bool line_end = false; // last word of its line
  float line_slope = 0;  // of the line's baseline, dy / dx: a scan's skew
  float confidence = 0;  // 0 to 100
  // The text line the word belongs to, counted over the page from 0 in
  // Tesseract's reading order.
  int line = 0;
};

// A ruling line Tesseract found (and took out of the picture before reading
// it), such as a rule of a table's grid: its box in pixels, y growing down.
struct OcrRule {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool horizontal = true;
};

// The folders searched for "<language>.traineddata", in order: the
// QUIRELLE_TESSDATA and TESSDATA_PREFIX variables, then the system's.
std::vector<std::string> tessdata_folders();

// The languages of `languages` ("eng+deu") with no data file in those
// folders; empty when all are there.
std::vector<std::string> missing_languages(const std::string& languages);

// The words of a grey raster read at `dpi`, within `time_ms` milliseconds
// (what was read by then is kept). Empty when the engine cannot start.
// `rules`, when given, receives the ruling lines found.
std::vector<OcrWord> recognise_words(const Raster& grey, int dpi, const std::string& languages, int time_ms,
                                     std::vector<OcrRule>* rules = nullptr);

// Clockwise quarter turns that set the raster's text upright, from
// Tesseract's orientation detection; 0 when unsure or without its data.
int upright_turn(const Raster& grey, int dpi);

}  // namespace quirelle
