#include "html/page/running_lines.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "html/page/baselines.h"
#include "html/page/build_lines.h"
#include "html/page/headings.h"
#include "html/page/text_features.h"
#include "text/unicode.h"
#include "document/utf8.h"

namespace quirelle {
namespace {

// The band: within 7% of the text's height (compared with >= and <=) of
// its top or bottom row, the height at least 1 point, as for page numbers.
constexpr float band_fraction = 0.07f;
constexpr float min_text_height = 1;
// Running lines stand apart from the body: the rows from the page's edge
// inward up to a step of more than 1.6 sizes (>) of the row before it, all
// within the band. Body lines follow each other more closely.
constexpr float apart_em = 1.6f;
// A key needs at least 4 letters (>=): shorter ones are too common.
constexpr size_t min_key_letters = 4;
// Seen on at least 3 pages and at least a tenth of them (both >=).
constexpr size_t min_pages = 3;
constexpr size_t page_share_divisor = 10;
// A header whose words change from page to page (the chapter or entry the
// page is in) shares its height and its page number with the others: a
// row with a page number at the same height on a quarter of the pages (>=)
// makes that height a running line's, for lines of at most 100 characters
// (<=).
constexpr size_t numbered_share_divisor = 4;
constexpr size_t max_running_chars = 100;
// Baselines less than half a size apart share a row; a gap wider than
// max(4 sizes, 36 points) splits a row into pieces, as the line builder
// splits lines.
constexpr float same_row_em = 0.5f;
constexpr float split_gap_em = 4;
constexpr float min_split_gap = 36;
// Running lines stand at the same height on every page: keys carry the
// baseline in steps of 4 points.
constexpr float height_step = 4;
// Lines larger than 1.2 body sizes (>) are kept, and so are headings: a
// heading that opens a part on many pages ("Part 2 Overview") is text, and
// a running header taken for a heading is left to the document's pass over
// repeated headings.
constexpr float max_size_ratio = 1.2f;

struct Row {
  float y = 0;
  float size = 0;
};

// The rows of baselines, from the top of the page down.
template <typename Item, typename Place>
std::vector<Row> rows_of(const std::vector<Item>& items, Place place) {
  std::vector<Row> marks;
  for (const Item& item : items) marks.push_back(place(item));
  std::sort(marks.begin(), marks.end(), [](const Row& a, const Row& b) { return a.y > b.y; });
  std::vector<Row> rows;
  for (const Row& m : marks) {
    if (!rows.empty() && rows.back().y - m.y < same_row_em * std::max(rows.back().size, m.size)) {
      rows.back().size = std::max(rows.back().size, m.size);
      continue;
    }
    rows.push_back(m);
  }
  return rows;
}

// The baselines of the rows that stand apart at the top and at the bottom
// of the page.
std::vector<float> edge_rows(const std::vector<Row>& rows) {
  std::vector<float> edges;
  if (rows.size() < 2) return edges;
  const float band = std::max(rows.front().y - rows.back().y, min_text_height) * band_fraction;
  for (size_t k = 0; k + 1 < rows.size() && rows[k].y >= rows.front().y - band; ++k)
    if (rows[k].y - rows[k + 1].y > apart_em * rows[k].size) {
      for (size_t m = 0; m <= k; ++m) edges.push_back(rows[m].y);
      break;
    }
  for (size_t k = rows.size() - 1; k > 0 && rows[k].y <= rows.back().y + band; --k)
    if (rows[k - 1].y - rows[k].y > apart_em * rows[k - 1].size) {
      for (size_t m = k; m < rows.size(); ++m) edges.push_back(rows[m].y);
      break;
    }
  return edges;
}

bool on_edge_row(const std::vector<float>& edges, float y, float size) {
  return std::any_of(edges.begin(), edges.end(), [&](float e) { return std::fabs(e - y) < same_row_em * size; });
}

std::string height_step_of(float y) { return '@' + std::to_string(long(std::lround(y / height_step))); }

// The key of a height where a page numbers its running lines.
std::string numbered_row_key(float y) { return '#' + height_step_of(y); }

// The running key of a text and the height of its baseline; empty when the
// text has too few letters.
std::string placed_key(std::string_view text, float y) {
  std::string key = running_key(text);
  if (!key.empty()) key += height_step_of(y);
  return key;
}

// The keys of the pieces of text on the rows that stand apart at the top
// and bottom of one page, and of the rows that carry a page number beside
// a text.
std::vector<std::string> edge_keys(const std::vector<Span>& spans) {
  std::vector<const Span*> upright;
  for (const Span& s : spans)
    if (s.angle == 0 && !s.vertical) upright.push_back(&s);
  const std::vector<float> edges = edge_rows(rows_of(upright, [](const Span* s) { return Row{s->y, s->size}; }));
  if (edges.empty()) return {};
  std::vector<const Span*> edge;
  for (const Span* s : upright)
    if (on_edge_row(edges, s->y, s->size)) edge.push_back(s);
  std::sort(edge.begin(), edge.end(), [](const Span* a, const Span* b) { return a->y > b->y; });
  std::vector<std::string> keys;
  for (size_t start = 0; start < edge.size();) {
    size_t end = start + 1;
    while (end < edge.size() && edge[start]->y - edge[end]->y < same_row_em * edge[start]->size) ++end;
    std::vector<const Span*> row(edge.begin() + long(start), edge.begin() + long(end));
    std::sort(row.begin(), row.end(), [](const Span* a, const Span* b) { return a->x < b->x; });
    struct Piece {
      std::string text;
      float y = 0;
    };
    std::vector<Piece> pieces{{"", row.front()->y}};
    float right = row.front()->x;
    for (const Span* s : row) {
      if (s->x - right > std::max(split_gap_em * s->size, min_split_gap)) pieces.push_back({"", s->y});
      pieces.back().text += s->text;
      right = std::max(right, s->x + effective_width(*s));
    }
    bool numbered = false, worded = false;
    for (const Piece& piece : pieces) {
      keys.push_back(placed_key(piece.text, piece.y));
      numbered = numbered || is_page_number_text(piece.text);
      worded = worded || !keys.back().empty();
    }
    if (numbered && worded) keys.push_back(numbered_row_key(row.front()->y));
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
    std::vector<std::string> keys = edge_keys(*spans);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (std::string& key : keys) ++pages_with[std::move(key)];
  }
  std::unordered_set<std::string> keys;
  const size_t needed = std::max(min_pages, (pages.size() + page_share_divisor - 1) / page_share_divisor);
  const size_t numbered_needed =
      std::max(min_pages, (pages.size() + numbered_share_divisor - 1) / numbered_share_divisor);
  for (auto& [key, count] : pages_with)
    if (count >= (key.starts_with('#') ? numbered_needed : needed)) keys.insert(key);
  return keys;
}

void remove_running_lines(std::vector<TextLine>& lines, const std::unordered_set<std::string>& keys,
                          float body_size) {
  if (keys.empty() || lines.empty()) return;
  const std::vector<float> edges = edge_rows(rows_of(lines, [](const TextLine& l) { return Row{l.y, l.size}; }));
  if (edges.empty()) return;
  std::erase_if(lines, [&](const TextLine& line) {
    if (!on_edge_row(edges, line.y, line.size) || line.size > max_size_ratio * body_size) return false;
    const std::string text = line_text(line);
    const bool running = keys.contains(placed_key(text, line.y)) ||
                         (keys.contains(numbered_row_key(line.y)) && count_code_points(text) <= max_running_chars);
    return running && !classify_heading(line, body_size);
  });
}

}  // namespace quirelle
