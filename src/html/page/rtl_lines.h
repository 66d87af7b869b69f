#pragma once
// Lines holding right-to-left text put in reading order: the line builder
// joins spans left to right, as they stand on the page; these lines are
// rebuilt from their words in the order they are read.

#include <optional>
#include <string>
#include <vector>

#include "html/page/text_line.h"

namespace quirelle {

// A span's text as it joined a line, with the style of its run.
struct LineSpan {
  std::string text;
  bool space_before = false;  // a gap, a space span or a trailing space came before it
  bool bold = false;
  bool italic = false;
  int8_t script = 0;
  std::optional<std::string> link;
};

// When the line holds right-to-left letters: sets `rtl` from its letters and
// rebuilds its runs from `spans` (given left to right) in reading order.
// Other lines are left as they are.
void order_rtl_line(TextLine& line, const std::vector<LineSpan>& spans);

}  // namespace quirelle
