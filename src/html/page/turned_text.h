#pragma once
// Text turned on an upright page: a heading set up the side of a table, a
// caption along a landscape figure, a stamp across the page. The line
// builder reads upright text only; these spans are turned upright, block by
// block of one direction, so that they can be read after the page's text.

#include <functional>
#include <vector>

#include "text/span.h"

namespace quirelle {

// Turned spans of one direction within this many degrees (compared with <)
// belong to one group.
inline constexpr float turned_group_degrees = 2;

// The spans of `spans` that run at an angle (more than max_upright_angle
// away from upright, vertical writing excepted) and that `keep` accepts,
// turned upright about the page's origin, one group per direction, the
// group with the most characters first.
std::vector<std::vector<Span>> turned_text_upright(const std::vector<Span>& spans,
                                                   const std::function<bool(const Span&)>& keep);

}  // namespace quirelle
