#include "text/bidi_line.h"

#include "text/bidi.h"

namespace quirelle {

std::vector<ReadWord> read_line(const std::vector<LineWord>& words, bool rtl) {
  std::u16string directions;
  std::vector<uint32_t> word_at;  // word index of each character of `directions`
  for (uint32_t i = 0; i < words.size(); ++i) {
    if (i > 0 && words[i].space_before) directions += u' ', word_at.push_back(0);
    directions += direction_of(words[i].text);
    word_at.push_back(i);
  }
  std::vector<ReadWord> out;
  uint32_t previous = 0;
  for (uint32_t k : reading_order_of(directions, rtl)) {
    const uint32_t i = word_at[k];
    bool space = false;
    if (!out.empty()) {
      const uint32_t left = std::min(i, previous), right = std::max(i, previous);
      // Neighbours on the page keep the gap they had; a jump across an
      // embedded run of the other direction always crossed one.
      space = right == left + 1 ? words[right].space_before : true;
    }
    out.push_back(ReadWord{i, space});
    previous = i;
  }
  return out;
}

std::string line_words_text(const std::vector<LineWord>& words) {
  std::string out;
  for (const LineWord& word : words) out += word.text;
  return out;
}

}  // namespace quirelle
