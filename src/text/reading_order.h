#pragma once
// Reading order by a recursive XY cut: columns and blocks are separated at
// the widest empty gaps, and each block is read line by line.

#include <cstdint>
#include <span>
#include <vector>

namespace quirelle {

struct Box {
  float x0, x1, y0, y1;  // y grows upward
};

// Every index of `boxes` exactly once, in reading order. `typical_size` is
// the text size the gap thresholds scale with (clamped to at least 1).
// `lines_held`, when given for every box, says how many lines of text each
// box stands for (a table or an image as many as its height holds, at least
// 1): a part of a few such boxes beside the text can still be a column.
std::vector<uint32_t> reading_order(const std::vector<Box>& boxes, float typical_size,
                                    std::span<const float> lines_held = {});

}  // namespace quirelle
