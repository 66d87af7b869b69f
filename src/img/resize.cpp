#include "img/resize.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

namespace quirelle {
namespace {

// The weights of one output coordinate: source indices [first, first +
// weights.size()), normalised to sum 1.
struct Taps {
  uint32_t first = 0;
  std::vector<float> weights;
};

std::vector<Taps> triangle_taps(uint32_t source, uint32_t target) {
  const double scale = double(source) / target;
  const double support = std::max(1.0, scale);  // filter half-width in source pixels
  std::vector<Taps> taps(target);
  for (uint32_t i = 0; i < target; ++i) {
    const double centre = (i + 0.5) * scale;  // in source pixel edges
    const int64_t lo = std::max<int64_t>(0, int64_t(std::floor(centre - support)));
    const int64_t hi = std::min<int64_t>(source, int64_t(std::ceil(centre + support)));
    Taps& t = taps[i];
    t.first = uint32_t(lo);
    double sum = 0;
    for (int64_t s = lo; s < hi; ++s) {
      const double w = std::max(0.0, 1.0 - std::fabs((s + 0.5 - centre) / support));
      t.weights.push_back(float(w));
      sum += w;
    }
    if (sum > 0)
      for (float& w : t.weights) w = float(w / sum);
  }
  return taps;
}

uint8_t to_byte(float v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

// One row filtered across: out[x] is the weighted sum of src under columns[x].
template <typename Sample, typename Out>
void filter_row(const Sample* src, const std::vector<Taps>& columns, Out* out) {
  for (size_t x = 0; x < columns.size(); ++x) {
    const Taps& t = columns[x];
    float v = 0;
    for (size_t k = 0; k < t.weights.size(); ++k) v += t.weights[k] * float(src[t.first + k]);
    if constexpr (std::is_same_v<Out, uint8_t>)
      out[x] = to_byte(v);
    else
      out[x] = v;
  }
}

// One output row filtered down: the weighted sum of whole source rows
// under `t`, each `width` samples apart, a loop the compiler vectorises.
template <typename Sample>
void filter_column(const Sample* src, uint32_t width, const Taps& t, std::vector<float>& row) {
  std::fill(row.begin(), row.end(), 0.0f);
  for (size_t k = 0; k < t.weights.size(); ++k) {
    const float w = t.weights[k];
    const Sample* line = src + size_t(t.first + k) * width;
    for (uint32_t x = 0; x < width; ++x) row[x] += w * float(line[x]);
  }
}

}  // namespace

std::optional<Raster> resize_grey(const Raster& grey, uint32_t width, uint32_t height) {
  if (grey.channels != 1 || grey.width == 0 || grey.height == 0 || width == 0 || height == 0)
    return std::nullopt;
  if (grey.pixels.size() != size_t(grey.width) * grey.height) return std::nullopt;
  if (uint64_t(width) * height > max_image_pixels) return std::nullopt;
  const bool rows_first = height < grey.height;
  if (!rows_first && uint64_t(width) * grey.height > max_image_pixels) return std::nullopt;  // the intermediate
  const auto columns = triangle_taps(grey.width, width);
  const auto rows = triangle_taps(grey.height, height);
  Raster out{width, height, 1, std::vector<uint8_t>(size_t(width) * height)};
  if (rows_first) {
    // Shrinking in height: the vectorised vertical pass first leaves the
    // scalar horizontal pass only the output rows.
    std::vector<float> row(grey.width);
    for (uint32_t y = 0; y < height; ++y) {
      filter_column(grey.pixels.data(), grey.width, rows[y], row);
      filter_row(row.data(), columns, out.pixels.data() + size_t(y) * width);
    }
    return out;
  }
  // Horizontal pass into floats, then vertical pass into bytes.
  std::vector<float> wide(size_t(width) * grey.height);
  for (uint32_t y = 0; y < grey.height; ++y)
    filter_row(grey.pixels.data() + size_t(y) * grey.width, columns, wide.data() + size_t(y) * width);
  std::vector<float> row(width);
  for (uint32_t y = 0; y < height; ++y) {
    filter_column(wide.data(), width, rows[y], row);
    uint8_t* dst = out.pixels.data() + size_t(y) * width;
    for (uint32_t x = 0; x < width; ++x) dst[x] = to_byte(row[x]);
  }
  return out;
}

}  // namespace quirelle
