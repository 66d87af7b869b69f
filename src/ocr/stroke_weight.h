#pragma once
// Bold type on scans. Tesseract's recognition does not say which words are
// bold, but the picture does: bold letters have thicker strokes for their
// size. Along each pixel row a letter's ink comes in runs about as long as
// its vertical strokes are wide, so the mean run length of a word's ink, as
// a share of its type size, tells bold words from the page's others.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "img/image_placement.h"

namespace quirelle {

// Pixels darker than this (compared with <) are ink.
inline constexpr uint8_t ink_level = 128;
// A word whose strokes are at least this many times as thick for its size
// as the page's text (compared with >=) is bold ...
inline constexpr float bold_stroke_ratio = 1.35f;
// ... when its ink comes in at least this many runs (compared with >=):
// a letter or two measure too little.
inline constexpr uint64_t min_stroke_runs = 40;

// Ink pixels and the runs they form along the rows.
struct StrokeSample {
  uint64_t ink = 0;
  uint64_t runs = 0;
};

// The ink of a box of a grey raster; the box is clipped to the raster.
void add_stroke_sample(const Raster& grey, int left, int top, int right, int bottom, StrokeSample& sample);

// Which samples (words) are bold, from each one's ink, type size in pixels
// (`em`) and characters. The page's stroke is the median over its
// characters of the samples' mean run length per em; samples with fewer
// than min_stroke_runs runs are not measured and not bold.
std::vector<bool> bold_samples(const std::vector<StrokeSample>& samples, const std::vector<float>& em,
                               const std::vector<size_t>& chars);

}  // namespace quirelle
