#include "ocr/scan_bullets.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <unicode/uchar.h>

#include "document/utf8.h"

namespace quirelle {
namespace {

struct LineStart {
  size_t first = 0;                // index of the line's first word
  std::optional<size_t> second;    // and of its second
  float em = 0;                    // the line's type size in pixels
};

float line_em(const OcrWord& w) {
  return w.line_size > 0 ? w.line_size : float(std::max(w.line_height, w.bottom - w.top));
}

std::vector<LineStart> line_starts(std::span<const OcrWord> words) {
  std::vector<LineStart> lines;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i == 0 || words[i].line != words[i - 1].line) {
      lines.push_back({i, std::nullopt, line_em(words[i])});
    } else if (!lines.back().second) {
      lines.back().second = i;
    }
  }
  return lines;
}

enum class MarkKind { none, sign, letter };

// What the first word of a line may be as a mark: one character, or two
// or three that are not all letters, with no digit, small and compact.
MarkKind mark_kind(const OcrWord& w, float em) {
  std::vector<char32_t> chars;
  for (size_t i = 0; i < w.text.size() && chars.size() <= max_mark_chars;) chars.push_back(next_code_point(w.text, i));
  if (chars.empty() || chars.size() > max_mark_chars) return MarkKind::none;
  size_t letters = 0;
  for (char32_t c : chars) {
    if (u_isdigit(UChar32(c))) return MarkKind::none;
    letters += u_isalpha(UChar32(c)) != 0;
  }
  if (chars.size() > 1 && letters == chars.size()) return MarkKind::none;
  const float width = float(w.right - w.left), height = float(w.bottom - w.top);
  if (!(width > 0 && height > 0) || width > max_mark_em * em || height > max_mark_em * em) return MarkKind::none;
  if (width > max_mark_aspect * height || height > max_mark_aspect * width) return MarkKind::none;
  return letters ? MarkKind::letter : MarkKind::sign;
}

bool aligned(int a, int b, float em) { return std::fabs(float(a - b)) <= align_em * em; }

}  // namespace

std::vector<bool> bullet_words(std::span<const OcrWord> words) {
  std::vector<bool> bullets(words.size());
  const std::vector<LineStart> lines = line_starts(words);
  std::vector<MarkKind> kinds(lines.size());
  for (size_t l = 0; l < lines.size(); ++l)
    if (lines[l].second) kinds[l] = mark_kind(words[lines[l].first], lines[l].em);

  for (size_t l = 0; l < lines.size(); ++l) {
    if (kinds[l] == MarkKind::none) continue;
    const OcrWord& mark = words[lines[l].first];
    const OcrWord& text = words[*lines[l].second];
    const float em = lines[l].em;
    // Whether every line between this one and line m that starts where
    // the marks stand starts with a mark: lines of a paragraph start there.
    auto only_items_between = [&](size_t m) {
      const int lo = std::min(mark.baseline, words[lines[m].first].baseline);
      const int hi = std::max(mark.baseline, words[lines[m].first].baseline);
      for (size_t n = 0; n < lines.size(); ++n) {
        const OcrWord& start = words[lines[n].first];
        if (start.baseline > lo && start.baseline < hi && aligned(start.left, mark.left, em) &&
            kinds[n] == MarkKind::none)
          return false;
      }
      return true;
    };
    bool hanging = false, sibling = false;
    for (size_t m = 0; m < lines.size() && !(hanging && sibling); ++m) {
      if (m == l) continue;
      const OcrWord& start = words[lines[m].first];
      const float below = float(start.baseline - mark.baseline);
      // The item's next line starts under its text, right of the mark.
      if (below > 0 && below <= max_line_step_em * em && aligned(start.left, text.left, em) &&
          start.left > mark.right)
        hanging = true;
      // Another item: a mark aligned with this one, its text with this text.
      if (!sibling && kinds[m] != MarkKind::none && std::fabs(below) <= max_item_step_em * em &&
          aligned(start.left, mark.left, em) && aligned(words[*lines[m].second].left, text.left, em))
        sibling = only_items_between(m);
    }
    bullets[lines[l].first] = sibling || (hanging && kinds[l] == MarkKind::sign);
  }
  return bullets;
}

}  // namespace quirelle
