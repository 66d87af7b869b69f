#include "ocr/line_sizes.h"

#include <algorithm>
#include <numeric>

namespace quirelle {
namespace {

// The size under which half of the characters of `members` lie.
float weighted_median(const std::vector<size_t>& members, const std::vector<float>& sizes,
                      const std::vector<size_t>& chars) {
  size_t total = 0;
  for (size_t i : members) total += std::max<size_t>(chars[i], 1);
  size_t seen = 0;
  for (size_t i : members) {
    seen += std::max<size_t>(chars[i], 1);
    if (2 * seen >= total) return sizes[i];
  }
  return sizes[members.back()];
}

}  // namespace

std::vector<float> levelled_sizes(const std::vector<float>& sizes, const std::vector<size_t>& chars) {
  std::vector<float> out = sizes;
  if (sizes.empty()) return out;
  std::vector<size_t> by_size(sizes.size());
  std::iota(by_size.begin(), by_size.end(), size_t{0});
  std::stable_sort(by_size.begin(), by_size.end(), [&](size_t a, size_t b) { return sizes[a] < sizes[b]; });
  const float body = weighted_median(by_size, sizes, chars);

  // Runs of sizes each less than a step above the one before, the body's
  // band first, and each run takes the size of most of its characters.
  std::vector<size_t> run;
  auto close_run = [&](float size) {
    for (size_t i : run) out[i] = size;
    run.clear();
  };
  std::vector<size_t> band;
  float previous = 0;
  for (size_t i : by_size) {
    const float s = sizes[i];
    if (s >= body_size_low * body && s <= body_size_high * body) {
      band.push_back(i);
      continue;
    }
    if (!run.empty() && !(s < size_step * previous)) close_run(weighted_median(run, sizes, chars));
    run.push_back(i);
    previous = s;
  }
  if (!run.empty()) close_run(weighted_median(run, sizes, chars));
  for (size_t i : band) out[i] = body;
  return out;
}

}  // namespace quirelle
