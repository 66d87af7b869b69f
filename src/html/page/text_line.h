#pragma once
// Text lines: horizontal rows of page text in reading order, each made of
// styled runs. Everything the page stage does with text (titles, headings,
// paragraphs, lists, code, captions) works on these, never on spans.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "html/page/line_role.h"

namespace quirelle {

// One stretch of a line with one style and one link target.
struct TextRun {
  std::string text;                 // may carry leading or trailing spaces
  std::optional<std::string> link;  // href of the link target, if any
  bool bold = false;                // copied from the span that started the run
  bool italic = false;
  int8_t script = 0;  // 0 normal, +1 superscript, -1 subscript
};

struct TextLine {
  std::vector<TextRun> runs;  // reading order
  uint64_t mono_chars = 0;    // characters from monospaced spans
  uint64_t char_count = 0;    // characters of all spans; merged accents not counted
  float y = 0;                // baseline of the span that started the line
  float x0 = 0;               // x of the span that started the line
  float x_end = 0;            // largest right edge of the line's spans
  float size = 0;             // largest span size
  bool is_mono = false;       // three quarters or more of the characters are monospaced
  bool rtl = false;           // reads from its right end (Hebrew, Arabic, ...)
  LineRole role;              // from the structure tree, of the line's first span with one
  bool shape_bullet = false;  // a small painted shape left of x0 is its bullet
  // The line's first span, which starts its text (a bullet or label set
  // apart from the item's text, often): its bytes and right edge, and where
  // the next span starts (0 when there is none). Lines read from the right
  // keep head_bytes 0.
  uint32_t head_bytes = 0;
  float head_end = 0;
  float next_x = 0;
};

// The line's text: its run texts, in order, without separators.
inline std::string line_text(const TextLine& line) {
  std::string text;
  for (const TextRun& run : line.runs) text += run.text;
  return text;
}

}  // namespace quirelle
