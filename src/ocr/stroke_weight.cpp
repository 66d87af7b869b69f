/*
 * Marks bold words on a scan: add_stroke_sample counts the ink pixels in a word's box and the runs
 * they form along the rows, and bold_samples compares each word's mean run length per em with a
 * weighted median over the page.
 */
#include "ocr/stroke_weight.h"

#include <algorithm>

namespace quirelle {

void add_stroke_sample(const Raster& grey, int left, int top, int right, int bottom, StrokeSample& sample) {
  // Rasters with any channel count but one add nothing to the sample.
  if (grey.channels != 1) return;
  left = std::max(left, 0), top = std::max(top, 0);
  right = std::min(right, int(grey.width)), bottom = std::min(bottom, int(grey.height));
  for (int y = top; y < bottom; ++y) {
    const uint8_t* row = grey.pixels.data() + size_t(y) * grey.width;
    // A run restarts at each row, so the row ".##..#" adds 3 ink pixels and 2 runs.
    bool in_ink = false;
    for (int x = left; x < right; ++x) {
      const bool ink = row[x] < ink_level;
      sample.ink += ink;
      sample.runs += ink && !in_ink;
      in_ink = ink;
    }
  }
}

std::vector<bool> bold_samples(const std::vector<StrokeSample>& samples, const std::vector<float>& em,
                               const std::vector<size_t>& chars) {
  const size_t n = samples.size();
  std::vector<bool> bold(n);
  std::vector<float> stroke(n, 0);
  std::vector<size_t> measured;
  for (size_t i = 0; i < n; ++i) {
    if (samples[i].runs < min_stroke_runs || !(em[i] > 0)) continue;
    stroke[i] = float(samples[i].ink) / float(samples[i].runs) / em[i];
    measured.push_back(i);
  }
  if (measured.empty()) return bold;
  std::sort(measured.begin(), measured.end(), [&](size_t a, size_t b) { return stroke[a] < stroke[b]; });
  size_t total = 0;
  for (size_t i : measured) total += std::max<size_t>(chars[i], 1);
  size_t seen = 0;
  float page = stroke[measured.back()];
  for (size_t i : measured) {
    seen += std::max<size_t>(chars[i], 1);
    // This is a lower median weighted by characters: samples with 3, 1 and 4 characters, in stroke
    // order, total 8, and seen reaches half of that at the second sample.
    if (2 * seen >= total) {
      page = stroke[i];
      break;
    }
  }
  for (size_t i : measured) bold[i] = stroke[i] >= bold_stroke_ratio * page;
  return bold;
}

}  // namespace quirelle
