#include "ocr/word_runs.h"

#include <algorithm>
#include <string_view>

namespace quirelle {

bool is_number_word(std::string_view text) {
  bool digit = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') digit = true;
    else if (std::string_view("+-.,%()").find(c) == std::string_view::npos) return false;
  }
  return digit;
}

bool is_rule_glyph(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c == '|'; });
}

std::vector<std::vector<size_t>> word_runs(std::span<const OcrWord> words, std::span<const size_t> kept,
                                           std::span<const float> em) {
  std::vector<std::vector<size_t>> runs;
  for (size_t k = 0; k < kept.size(); ++k) {
    const OcrWord& w = words[kept[k]];
    if (!runs.empty()) {
      const OcrWord& last = words[kept[runs.back().back()]];
      const float gap = float(w.left - last.right);
      const bool numbers = is_number_word(last.text) && is_number_word(w.text);
      const auto between = words.subspan(kept[k - 1] + 1, kept[k] - kept[k - 1] - 1);
      const bool ruled = std::any_of(between.begin(), between.end(), [](const OcrWord& r) {
        return is_rule_glyph(r.text);
      });
      const bool joined = last.line == w.line && w.left >= last.left && !ruled &&
                          !(gap > max_word_gap_em * em[k]) && !(numbers && gap > max_number_gap_em * em[k]);
      if (joined) {
        runs.back().push_back(k);
        continue;
      }
    }
    runs.push_back({k});
  }
  return runs;
}

}  // namespace quirelle
