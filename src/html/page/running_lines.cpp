#include "html/page/running_lines.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "html/page/baselines.h"
#include "html/page/text_features.h"
#include "text/unicode.h"
#include "text/utf8.h"

namespace quirelle {
namespace {

// The band: within 7% of the text's height (compared with >= and <=) of
// its top or bottom line, the height at least 1 point, as for page numbers.
constexpr float band_fraction = 0.07f;
constexpr float min_text_height = 1;
// A key needs at least 4 letters (>=): shorter ones are too common.
constexpr size_t min_key_letters = 4;
// Seen on at least 3 pages and at least a tenth of them (both >=).
constexpr size_t min_pages = 3;
constexpr size_t page_share_divisor = 10;
// Spans whose baselines differ by less than half a size share a row; a gap
// wider than max(4 sizes, 36 points) splits a row into pieces, as the line
// builder splits lines.
constexpr float same_row_em = 0.5f;
constexpr float split_gap_em = 4;
constexpr float min_split_gap = 36;
// Running lines stand at the same height on every page: keys carry the
// baseline in steps of 4 points.
constexpr float height_step = 4;
// Lines larger than 1.2 body sizes (>) are kept.
constexpr float max_size_ratio = 1.2f;

struct Band {
  float low = 0, high = 0;  // baselines at or below `low`, or at or above `high`
};

template <typename Range, typename GetY>
Band band_of(const Range& items, GetY y_of) {
  float top = -std::numeric_limits<float>::infinity(), bottom = std::numeric_limits<float>::infinity();
  for (const auto& item : items) top = std::max(top, y_of(item)), bottom = std::min(bottom, y_of(item));
  const float band = std::max(top - bottom, min_text_height) * band_fraction;
  return {bottom + band, top - band};
}

// The running key of a text and the height of its baseline; empty when the
// text has too few letters.
std::string placed_key(std::string_view text, float y) {
  std::string key = running_key(text);
  if (!key.empty()) key += '@' + std::to_string(long(std::lround(y / height_step)));
  return key;
}

// The keys of the pieces of text in one page's bands.
std::vector<std::string> band_keys(const std::vector<Span>& spans) {
  std::vector<const Span*> upright;
  for (const Span& s : spans)
    if (s.angle == 0 && !s.vertical) upright.push_back(&s);
  if (upright.empty()) return {};
  const Band band = band_of(upright, [](const Span* s) { return s->y; });
  std::vector<const Span*> edge;
  for (const Span* s : upright)
    if (s->y <= band.low || s->y >= band.high) edge.push_back(s);
  std::sort(edge.begin(), edge.end(), [](const Span* a, const Span* b) { return a->y > b->y; });
  std::vector<std::string> keys;
  for (size_t start = 0; start < edge.size();) {
    size_t end = start + 1;
    while (end < edge.size() && edge[start]->y - edge[end]->y < same_row_em * edge[start]->size) ++end;
    std::vector<const Span*> row(edge.begin() + long(start), edge.begin() + long(end));
    std::sort(row.begin(), row.end(), [](const Span* a, const Span* b) { return a->x < b->x; });
    std::string text;
    float right = row.front()->x, y = row.front()->y;
    for (const Span* s : row) {
      if (s->x - right > std::max(split_gap_em * s->size, min_split_gap)) {
        keys.push_back(placed_key(text, y));
        text.clear();
        y = s->y;
      }
      text += s->text;
      right = std::max(right, s->x + effective_width(*s));
    }
    keys.push_back(placed_key(text, y));
    start = end;
  }
  std::erase_if(keys, [](const std::string& k) { return k.empty(); });
  return keys;
}

}  // namespace

std::string running_key(std::string_view text) {
  std::string letters;
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    if (is_letter(next_code_point(text, i))) letters.append(text, start, i - start);
  }
  size_t count = 0;
  for (size_t i = 0; i < letters.size(); next_code_point(letters, i)) ++count;
  return count >= min_key_letters ? lower_case(letters) : std::string();
}

std::unordered_set<std::string> running_keys(const std::vector<const std::vector<Span>*>& pages) {
  std::unordered_map<std::string, size_t> pages_with;
  for (const std::vector<Span>* spans : pages) {
    std::vector<std::string> keys = band_keys(*spans);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (std::string& key : keys) ++pages_with[std::move(key)];
  }
  std::unordered_set<std::string> keys;
  const size_t needed = std::max(min_pages, (pages.size() + page_share_divisor - 1) / page_share_divisor);
  for (auto& [key, count] : pages_with)
    if (count >= needed) keys.insert(key);
  return keys;
}

void remove_running_lines(std::vector<TextLine>& lines, const std::unordered_set<std::string>& keys,
                          float body_size) {
  if (keys.empty() || lines.empty()) return;
  const Band band = band_of(lines, [](const TextLine& l) { return l.y; });
  std::erase_if(lines, [&](const TextLine& line) {
    return (line.y <= band.low || line.y >= band.high) && !(line.size > max_size_ratio * body_size) &&
           keys.contains(placed_key(line_text(line), line.y));
  });
}

}  // namespace quirelle
