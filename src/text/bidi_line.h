#pragma once

// One line of words (spans) in reading order when it holds right-to-left
// text: the words are atoms, kept whole, reordered by the bidirectional
// algorithm; the gaps between them follow the words they separated.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quirelle {

struct LineWord {
  std::string_view text;  // without a trailing space
  bool space_before;      // a gap separates it from the word on its left
};

struct ReadWord {
  uint32_t index;     // into the given words
  bool space_before;  // a space separates it from the word read before it
};

// The words of a line, given left to right, in the order they are read;
// `rtl` whether the line reads from its right end (rtl_paragraph).
std::vector<ReadWord> read_line(const std::vector<LineWord>& words, bool rtl);

// The text of a line without its trailing space, for the direction tests.
std::string line_words_text(const std::vector<LineWord>& words);

}  // namespace quirelle
