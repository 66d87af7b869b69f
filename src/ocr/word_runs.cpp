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

void trim_rule_glyphs(std::string& text) {
  const size_t first = text.find_first_not_of('|'), last = text.find_last_not_of('|');
  if (first == std::string::npos) return;
  text = text.substr(first, last - first + 1);
}

namespace {

// Whether a vertical rule runs between two words of a line.
bool rule_between(std::span<const OcrRule> rules, const OcrWord& a, const OcrWord& b) {
  return std::any_of(rules.begin(), rules.end(), [&](const OcrRule& r) {
    const int x = (r.left + r.right) / 2;
    return !r.horizontal && a.right <= x && x <= b.left && r.top < std::max(a.bottom, b.bottom) &&
           r.bottom > std::min(a.top, b.top);
  });
}

}  // namespace

std::vector<std::vector<size_t>> word_runs(std::span<const OcrWord> words, std::span<const size_t> kept,
                                           std::span<const float> em, std::span<const OcrRule> rules) {
  std::vector<std::vector<size_t>> runs;
  for (size_t k = 0; k < kept.size(); ++k) {
    const OcrWord& w = words[kept[k]];
    if (!runs.empty()) {
      const OcrWord& last = words[kept[runs.back().back()]];
      const float gap = float(w.left - last.right);
      const bool numbers = is_number_word(last.text) && is_number_word(w.text);
      const auto between = words.subspan(kept[k - 1] + 1, kept[k] - kept[k - 1] - 1);
      const bool ruled = rule_between(rules, last, w) || std::any_of(between.begin(), between.end(), [](const OcrWord& r) {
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
