/*
 * Joins OCR words into runs: word_runs walks the kept words in order and either extends the
 * current run or starts a new one. The choice rests on the line, on rule lines and rule glyphs,
 * and on the gap compared with the em and with the line's median gap from median_gaps.
 */
#include "ocr/word_runs.h"

#include <algorithm>
#include <string_view>

namespace quirelle {

// A number word needs at least one digit: "(12.5%)" passes, while "-" and "12a" do not.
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
  // Text that is empty or made only of rule glyphs stays as it is; "|Total|" becomes "Total".
  if (first == std::string::npos) return;
  text = text.substr(first, last - first + 1);
}

namespace {

// Whether a vertical rule runs between two words of a line.
bool rule_between(std::span<const OcrRule> rules, const OcrWord& a, const OcrWord& b) {
  return std::any_of(rules.begin(), rules.end(), [&](const OcrRule& r) {
    // The rule's middle x must lie between the two words, and its height must overlap the band
    // from the pair's higher top to their lower bottom.
    const int x = (r.left + r.right) / 2;
    return !r.horizontal && a.right <= x && x <= b.left && r.top < std::max(a.bottom, b.bottom) &&
           r.bottom > std::min(a.top, b.top);
  });
}

// The median gap between the kept words of each line, for each kept word.
std::vector<float> median_gaps(std::span<const OcrWord> words, std::span<const size_t> kept) {
  std::vector<float> medians(kept.size(), 0);
  for (size_t k = 0; k < kept.size();) {
    size_t end = k + 1;
    while (end < kept.size() && words[kept[end]].line == words[kept[k]].line) ++end;
    std::vector<float> gaps;
    for (size_t j = k + 1; j < end; ++j) gaps.push_back(float(words[kept[j]].left - words[kept[j - 1]].right));
    if (!gaps.empty()) {
      // The lower median: a row of two-word cells has as many column gaps as word spaces.
      const size_t middle = (gaps.size() - 1) / 2;
      // For gaps 5, 40, 6 and 38, middle is 1 and the median is 6; a one-word line has no gaps and
      // keeps 0.
      std::nth_element(gaps.begin(), gaps.begin() + ptrdiff_t(middle), gaps.end());
      std::fill(medians.begin() + ptrdiff_t(k), medians.begin() + ptrdiff_t(end), gaps[middle]);
    }
    k = end;
  }
  return medians;
}

}  // namespace

std::vector<std::vector<size_t>> word_runs(std::span<const OcrWord> words, std::span<const size_t> kept,
                                           std::span<const float> em, std::span<const OcrRule> rules) {
  std::vector<std::vector<size_t>> runs;
  const std::vector<float> median = median_gaps(words, kept);
  for (size_t k = 0; k < kept.size(); ++k) {
    const OcrWord& w = words[kept[k]];
    if (!runs.empty()) {
      const OcrWord& last = words[kept[runs.back().back()]];
      const float gap = float(w.left - last.right);
      const bool numbers = is_number_word(last.text) && is_number_word(w.text);
      // Every word Tesseract returned between the two kept ones, whether dropped or not, is
      // checked for a rule glyph.
      const auto between = words.subspan(kept[k - 1] + 1, kept[k] - kept[k - 1] - 1);
      const bool ruled = rule_between(rules, last, w) || std::any_of(between.begin(), between.end(), [](const OcrWord& r) {
        return is_rule_glyph(r.text);
      });
      // With em 20 and median 6, a gap of 15 parts two columns; a gap of 11 does not, because it
      // is under twice the median.
      const bool column = gap > min_column_gap_em * em[k] && gap > wide_gap_ratio * median[k];
      // A word whose left edge lies left of the previous word's left edge starts a new run.
      const bool joined = last.line == w.line && w.left >= last.left && !ruled && !column &&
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
