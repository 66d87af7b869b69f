#pragma once
// Type sizes of scanned lines. A size measured from pixels differs a little
// from line to line of the same type (specks, skew, where the row model
// settles), while headings and body text are told apart by size: sizes that
// are close are levelled to one, as a page's text would give them.

#include <cstddef>
#include <vector>

namespace quirelle {

// Sizes within this ratio of the page's body size (the size of most
// characters) are the body size: both bounds inclusive.
inline constexpr float body_size_low = 0.82f;
inline constexpr float body_size_high = 1.12f;
// Outside the body, sizes sorted in order that step up by less than this
// ratio (compared with <) are one size.
inline constexpr float size_step = 1.1f;

// The levelled size of each line; `chars` weighs each line by its characters.
std::vector<float> levelled_sizes(const std::vector<float>& sizes, const std::vector<std::size_t>& chars);

}  // namespace quirelle
