#include "html/page/overprint.h"

#include <cmath>
#include <functional>
#include <string_view>
#include <unordered_map>

namespace quirelle {
namespace {

// Two copies of a word closer than 0.15 sizes (compared with <) on both
// axes overlap almost entirely: nobody reads them as two words.
constexpr float overprint_em = 0.15f;
// Kept spans are found by their text and a band of baselines 2 points high.
constexpr float band_pt = 2;

struct Key {
  std::string_view text;
  long band = 0;
  bool operator==(const Key&) const = default;
};

struct KeyHash {
  size_t operator()(const Key& k) const {
    return std::hash<std::string_view>()(k.text) ^ (std::hash<long>()(k.band) * 0x9E3779B97F4A7C15ull);
  }
};

long band_of(float y) { return long(std::floor(y / band_pt)); }

}  // namespace

void drop_overprinted(std::vector<Span>& spans) {
  std::unordered_multimap<Key, size_t, KeyHash> kept;  // text and band -> index of a kept span
  kept.reserve(spans.size());
  std::vector<bool> drop(spans.size(), false);
  bool any = false;
  for (size_t i = 0; i < spans.size(); ++i) {
    const Span& s = spans[i];
    const float reach = overprint_em * s.size;
    if (!std::isfinite(s.y) || !std::isfinite(reach)) continue;
    for (long band = band_of(s.y - reach); band <= band_of(s.y + reach) && !drop[i]; ++band) {
      const auto [first, last] = kept.equal_range(Key{s.text, band});
      for (auto it = first; it != last && !drop[i]; ++it) {
        const Span& k = spans[it->second];
        drop[i] = std::fabs(k.x - s.x) < reach && std::fabs(k.y - s.y) < reach && k.angle == s.angle;
      }
    }
    if (drop[i]) any = true;
    else kept.emplace(Key{s.text, band_of(s.y)}, i);
  }
  if (!any) return;
  size_t out = 0;
  for (size_t i = 0; i < spans.size(); ++i)
    if (!drop[i]) {
      if (out != i) spans[out] = std::move(spans[i]);
      ++out;
    }
  spans.resize(out);
}

}  // namespace quirelle
