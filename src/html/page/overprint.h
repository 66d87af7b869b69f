#pragma once
// Text drawn twice a little apart: fake bold and shadows print every word a
// second time, shifted by a fraction of a point, which the walker's removal
// of exact repeats (same place to the nearest point) misses when the shift
// crosses a rounding boundary. Read twice, every word is doubled.

#include <vector>

#include "text/span.h"

namespace quirelle {

// Removes every span whose text an earlier span repeats less than 0.15 of
// its size away, in both directions. The first occurrence stays in place.
void drop_overprinted(std::vector<Span>& spans);

}  // namespace quirelle
