// Tables drawn by ruling lines: rules that meet form a grid, its bands and
// columns hold the cells, and a rule missing between two cells joins them
// into one spanning cell. Columns the rules leave out come from the text.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <string>

#include "extract/table_detect.h"
#include "extract/table_rules.h"
#include "text/unicode.h"

namespace quirelle {
namespace {

using table_detail::is_upright_span;
using table_detail::text_width;

// Rules meet when one reaches within this of the other (points, compared with <=).
constexpr float meet_pt = 2.0f;
// Rule positions this close (points, compared with <=) are one grid line.
constexpr float same_grid_line_pt = 2.0f;
// Pages whose rules would need more comparisons than this are left to the text route.
constexpr size_t max_rule_pairs = 4'000'000;
// Row rules at most this far apart (points, compared with <=) are a row or
// two apart: tables stacked on a page lie further apart, with a caption between.
constexpr float max_row_rule_gap_pt = 24.0f;
// Rules of a booktabs table share their ends within this (points, compared with <=).
constexpr float same_extent_pt = 3.0f;
// Spans within this many mean sizes of a line's first baseline (compared with <=) share the line.
constexpr float line_tolerance_sizes = 0.6f;
constexpr float min_line_tolerance_pt = 2.0f;
// A grid of at least this many bands (compared with >=) rules its rows: each
// band is one row, its lines are wrapped cell text ...
constexpr size_t min_ruled_bands = 3;
// ... unless a band holds more lines than this and more than twice the
// median band (both compared with >): rows left unruled inside a ruled frame.
constexpr size_t max_wrapped_lines = 3;
// Grids with at least one non-empty cell in this many (compared with <=) are tables; emptier ones are
// charts and forms.
constexpr size_t max_cells_per_filled_cell = 4;
// A grid whose columns come from the text needs this share of its lines
// split into two or more segments (compared with >=, as lines * 2 >= all).
constexpr size_t multi_segment_share_den = 2;

// A column gap the text leaves is wider than this many mean sizes (compared with >).
constexpr float min_column_gap_sizes = 0.3f;
// An interior column line runs through a grid when rules cover this share
// of the grid's height (compared with >=).
constexpr float min_ruled_column_share = 0.8f;
// Pieces of a cell's line closer than this many sizes (compared with <=) are one word.
constexpr float touching_gap_sizes = 0.1f;
// Text ending this many mean sizes (compared with >=) short of the end of a
// grid's rules still runs up to it ...
constexpr float rule_end_reach_sizes = 0.5f;
// ... when at least one in this many of the grid's lines (compared as
// lines * 4 >= all) do so, and the grid widens over the rows' text in at
// most this many passes.
constexpr size_t min_reaching_share_den = 4;
constexpr size_t max_widening_passes = 8;

struct UnionFind {
  std::vector<size_t> parent;
  explicit UnionFind(size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), size_t(0)); }
  size_t find(size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  }
  void join(size_t a, size_t b) { parent[find(a)] = find(b); }
};

bool meet(const Rule& h, const Rule& v) {
  return h.from - meet_pt <= v.at && v.at <= h.to + meet_pt && v.from - meet_pt <= h.at && h.at <= v.to + meet_pt;
}

// Positions closer than same_grid_line_pt merged to their mean, ascending.
std::vector<float> grid_lines(std::vector<float> at) {
  std::sort(at.begin(), at.end());
  std::vector<float> lines;
  for (size_t i = 0; i < at.size();) {
    size_t j = i;
    float sum = 0;
    while (j < at.size() && at[j] - at[i] <= same_grid_line_pt) sum += at[j++];
    lines.push_back(sum / float(j - i));
    i = j;
  }
  return lines;
}

struct Grid {
  std::vector<float> xs;  // column lines, ascending
  std::vector<float> ys;  // row lines, descending
  std::vector<Rule> horizontal, vertical;
};

Grid make_grid(std::vector<Rule> horizontal, std::vector<Rule> vertical) {
  Grid g;
  std::vector<float> xs, ys;
  for (const Rule& v : vertical) xs.push_back(v.at);
  for (const Rule& h : horizontal) {
    ys.push_back(h.at);
    xs.push_back(h.from), xs.push_back(h.to);
  }
  for (const Rule& v : vertical) ys.push_back(v.from), ys.push_back(v.to);
  // The outer frame comes from the extent of every rule; interior lines only
  // from rules that cross the grid.
  const auto [x_lo, x_hi] = std::minmax_element(xs.begin(), xs.end());
  const auto [y_lo, y_hi] = std::minmax_element(ys.begin(), ys.end());
  const float left = *x_lo, right = *x_hi, bottom = *y_lo, top = *y_hi;
  std::vector<float> cols{left, right}, rows{bottom, top};
  for (const Rule& v : vertical) cols.push_back(v.at);
  for (const Rule& h : horizontal) rows.push_back(h.at);
  g.xs = grid_lines(std::move(cols));
  g.ys = grid_lines(std::move(rows));
  std::reverse(g.ys.begin(), g.ys.end());
  g.horizontal = std::move(horizontal);
  g.vertical = std::move(vertical);
  return g;
}

// Grids from the rules that meet, and booktabs tables from the horizontal
// rules of equal extent that meet nothing.
std::vector<Grid> find_grids(const PageRules& rules) {
  const size_t nh = rules.horizontal.size(), nv = rules.vertical.size();
  if (nh * nv > max_rule_pairs) return {};
  UnionFind sets(nh + nv);
  std::vector<bool> met(nh + nv, false);
  for (size_t h = 0; h < nh; ++h) {
    for (size_t v = 0; v < nv; ++v) {
      if (meet(rules.horizontal[h], rules.vertical[v])) {
        sets.join(h, nh + v);
        met[h] = met[nh + v] = true;
      }
    }
  }
  // Row rules of one width a row apart belong to one table even where its
  // column rules break off (beside a group label that spans the row).
  std::vector<size_t> by_y;
  for (size_t h = 0; h < nh; ++h) {
    if (met[h]) by_y.push_back(h);
  }
  std::sort(by_y.begin(), by_y.end(), [&](size_t a, size_t b) { return rules.horizontal[a].at < rules.horizontal[b].at; });
  for (size_t i = 0; i + 1 < by_y.size(); ++i) {
    const Rule& a = rules.horizontal[by_y[i]];
    for (size_t j = i + 1; j < by_y.size() && rules.horizontal[by_y[j]].at - a.at <= max_row_rule_gap_pt; ++j) {
      const Rule& b = rules.horizontal[by_y[j]];
      if (std::fabs(a.from - b.from) <= same_extent_pt && std::fabs(a.to - b.to) <= same_extent_pt) sets.join(by_y[i], by_y[j]);
    }
  }
  std::vector<Grid> grids;
  std::vector<std::vector<size_t>> members(nh + nv);
  for (size_t i = 0; i < nh + nv; ++i) {
    if (met[i]) members[sets.find(i)].push_back(i);
  }
  for (const std::vector<size_t>& m : members) {
    std::vector<Rule> horizontal, vertical;
    for (size_t i : m) (i < nh ? horizontal : vertical).push_back(i < nh ? rules.horizontal[i] : rules.vertical[i - nh]);
    // The frame may be left open: rows ruled across one column rule, or
    // columns ruled between two row rules.
    if (horizontal.size() + vertical.size() >= 3) grids.push_back(make_grid(horizontal, vertical));
  }
  // Free horizontal rules, top to bottom, chained while their ends agree.
  std::vector<Rule> free;
  for (size_t h = 0; h < nh; ++h) {
    if (!met[h]) free.push_back(rules.horizontal[h]);
  }
  std::sort(free.begin(), free.end(), [](const Rule& a, const Rule& b) { return a.at > b.at; });
  std::vector<bool> taken(free.size(), false);
  for (size_t i = 0; i < free.size(); ++i) {
    if (taken[i]) continue;
    std::vector<Rule> chain{free[i]};
    for (size_t j = i + 1; j < free.size(); ++j) {
      if (taken[j]) continue;
      if (std::fabs(free[j].from - free[i].from) <= same_extent_pt && std::fabs(free[j].to - free[i].to) <= same_extent_pt) {
        chain.push_back(free[j]);
        taken[j] = true;
      }
    }
    if (chain.size() >= 2) grids.push_back(make_grid(chain, {}));
  }
  return grids;
}

float centre_x(const Span& s) { return s.x + text_width(s) / 2; }
// A little above the baseline, inside the glyphs.
float centre_y(const Span& s) { return s.y + 0.3f * s.size; }

// Span indices grouped into lines, top to bottom, each left to right.
std::vector<std::vector<size_t>> lines_of(std::span<const Span> spans, std::vector<size_t> ids, float tol) {
  std::stable_sort(ids.begin(), ids.end(), [&](size_t a, size_t b) { return spans[a].y > spans[b].y; });
  std::vector<std::vector<size_t>> lines;
  float reference = 0;
  for (size_t i : ids) {
    if (lines.empty() || std::fabs(reference - spans[i].y) > tol) {
      lines.emplace_back();
      reference = spans[i].y;
    }
    lines.back().push_back(i);
  }
  for (auto& line : lines) {
    std::stable_sort(line.begin(), line.end(), [&](size_t a, size_t b) { return spans[a].x < spans[b].x; });
  }
  return lines;
}

// A cell's text: words joined on their lines, lines joined by "\n".
std::string cell_text(std::span<const Span> spans, const std::vector<size_t>& ids, float tol) {
  std::string text;
  for (const auto& line : lines_of(spans, ids, tol)) {
    std::string row;
    float end = 0;
    for (size_t i : line) {
      const Span& s = spans[i];
      const std::string_view t = trim_whitespace(s.text);
      // Letters set one by one touch; words have a space between them.
      if (!row.empty() && s.x - end > touching_gap_sizes * s.size && needs_space(row, t)) row += ' ';
      row += t;
      end = s.x + text_width(s);
    }
    if (!text.empty()) text += '\n';
    text += row;
  }
  return text;
}

// Whether every interior column line is ruled over nearly the grid's whole height.
bool columns_run_through(const Grid& g) {
  const float top = g.ys.front(), bottom = g.ys.back();
  for (size_t c = 1; c + 1 < g.xs.size(); ++c) {
    float ruled = 0;
    for (const Rule& v : g.vertical) {
      if (std::fabs(v.at - g.xs[c]) <= same_grid_line_pt) ruled += std::max(0.0f, std::min(v.to, top) - std::max(v.from, bottom));
    }
    if (ruled < min_ruled_column_share * (top - bottom)) return false;
  }
  return true;
}

bool holds_number(std::span<const Span> spans, const std::vector<size_t>& ids) {
  return !ids.empty() && std::all_of(ids.begin(), ids.end(), [&](size_t i) { return is_numeric_token(spans[i].text); });
}

size_t column_of(const std::vector<float>& cuts, float x) {
  return size_t(std::upper_bound(cuts.begin(), cuts.end(), x) - cuts.begin());
}

bool has_rule(const std::vector<Rule>& rules, float at, float along) {
  return std::any_of(rules.begin(), rules.end(), [&](const Rule& r) {
    return std::fabs(r.at - at) <= same_grid_line_pt && r.from - meet_pt <= along && along <= r.to + meet_pt;
  });
}

// Rules drawn without column rules may stop short of the table's text: the
// sum rules of a statement run over its number columns only. When the text
// of many of the grid's lines lies beyond one end of the rules and runs on
// across it, or up to within a little of it (labels with their dot
// leaders), the table reaches as far as that text, and as far as the lines
// that then reach into it. The text beyond the end must be one column: a
// cell on each line. Returns whether [left, right] grew.
bool widen_to_rows(std::span<const Span> spans, const std::vector<size_t>& level, float mean, float tol,
                   float& left, float& right) {
  const float reach = rule_end_reach_sizes * mean;
  const std::vector<std::vector<size_t>> lines = lines_of(spans, level, tol);
  // Each end is widened in a frame where outward is toward smaller x: the
  // right end in the mirror image of the page.
  auto widen = [&](float sign, float end, float far) {
    std::vector<std::vector<std::pair<float, float>>> segs;  // [lo, hi] per segment, mirrored
    std::vector<std::vector<float>> centres;
    for (const auto& line : lines) {
      std::vector<Span> line_spans;
      auto& c = centres.emplace_back();
      for (size_t i : line) {
        line_spans.push_back(spans[i]);
        c.push_back(sign * centre_x(spans[i]));
      }
      auto& out = segs.emplace_back();
      for (const Segment& seg : line_segments(line_spans)) {
        out.emplace_back(std::min(sign * seg.x0, sign * seg.x1), std::max(sign * seg.x0, sign * seg.x1));
      }
    }
    auto within = [&](size_t l, float from) {
      return std::any_of(centres[l].begin(), centres[l].end(), [&](float c) { return from <= c && c <= far; });
    };
    auto crossing = [&](size_t l, float at) {
      float lo = at;
      for (const auto& [x0, x1] : segs[l]) {
        // Text that overhangs the rules' end (a number or a heading wider
        // than its rule) lies mostly within it and does not run on beyond it.
        const bool beyond = at == end ? (x0 + x1) / 2 < at : x0 < at;
        if (beyond && x1 >= at - reach) lo = std::min(lo, x0);
      }
      return lo;
    };
    size_t grid_lines = 0, reaching = 0;
    for (size_t l = 0; l < lines.size(); ++l) {
      if (!within(l, end)) continue;
      ++grid_lines;
      reaching += crossing(l, end) < end;
    }
    if (reaching == 0 || reaching * min_reaching_share_den < grid_lines) return end;
    float reached = end;
    for (size_t pass = 0; pass < max_widening_passes; ++pass) {
      float next = reached;
      for (size_t l = 0; l < lines.size(); ++l) {
        if (within(l, reached)) next = std::min(next, crossing(l, reached));
      }
      if (next == reached) break;
      reached = next;
    }
    for (size_t l = 0; l < lines.size(); ++l) {
      if (!within(l, reached)) continue;
      const auto beyond = std::count_if(segs[l].begin(), segs[l].end(), [&](const std::pair<float, float>& seg) {
        return seg.first >= reached && seg.second < end - reach;
      });
      if (beyond > 1) return end;
    }
    return reached;
  };
  const float rules_left = left, rules_right = right;
  left = widen(1, rules_left, rules_right);
  right = -widen(-1, -rules_right, -rules_left);
  return left != rules_left || right != rules_right;
}

// The rules drawn inside the grid's frame that are none of its own lines:
// the edges and arrows of a drawing, or a table's partial underlines.
size_t foreign_rules(const Grid& g, const PageRules& rules) {
  const float left = g.xs.front(), right = g.xs.back(), top = g.ys.front(), bottom = g.ys.back();
  auto inside = [&](float x, float y) {
    return left + same_grid_line_pt < x && x < right - same_grid_line_pt && bottom + same_grid_line_pt < y &&
           y < top - same_grid_line_pt;
  };
  auto on_a_line = [](const std::vector<float>& lines, float at) {
    return std::any_of(lines.begin(), lines.end(), [&](float l) { return std::fabs(l - at) <= same_grid_line_pt; });
  };
  size_t count = 0;
  for (const Rule& h : rules.horizontal) count += inside((h.from + h.to) / 2, h.at) && !on_a_line(g.ys, h.at);
  for (const Rule& v : rules.vertical) count += inside(v.at, (v.from + v.to) / 2) && !on_a_line(g.xs, v.at);
  return count;
}

std::optional<TableRecord> grid_table(std::span<const Span> spans, const std::vector<size_t>& by_height,
                                      const Grid& g, const PageRules& page_rules, std::vector<bool>& used, float mean,
                                      float tol) {
  float left = g.xs.front(), right = g.xs.back();
  const float top = g.ys.front(), bottom = g.ys.back();
  // The candidate spans, by height on the page: only those at the grid's height are looked at.
  const auto first = std::lower_bound(by_height.begin(), by_height.end(), bottom,
                                      [&](size_t i, float y) { return centre_y(spans[i]) < y; });
  std::vector<size_t> level;
  for (auto it = first; it != by_height.end() && centre_y(spans[*it]) <= top; ++it) {
    if (!used[*it]) level.push_back(*it);
  }
  // Rules that stop short of the text underline parts of rows; they draw
  // no rows of their own.
  const bool underlines = g.vertical.empty() && widen_to_rows(spans, level, mean, tol, left, right);
  std::vector<size_t> inside;
  for (size_t i : level) {
    const float cx = centre_x(spans[i]);
    if (left <= cx && cx <= right) inside.push_back(i);
  }
  std::sort(inside.begin(), inside.end());
  if (inside.size() < 2) return std::nullopt;

  // Columns: the interior rules, or else the text's own gaps.
  const bool ruled_columns = g.xs.size() > 2;
  std::vector<float> cuts(g.xs.begin() + 1, g.xs.end() - 1);
  if (!ruled_columns) {
    std::vector<std::vector<std::pair<float, float>>> row_tokens, row_segments;
    size_t multi = 0, all = 0;
    for (const auto& line : lines_of(spans, inside, tol)) {
      std::vector<Span> line_spans;
      auto& tokens = row_tokens.emplace_back();
      for (size_t i : line) {
        line_spans.push_back(spans[i]);
        tokens.emplace_back(spans[i].x, spans[i].x + text_width(spans[i]));
      }
      const std::vector<Segment> segments = line_segments(line_spans);
      auto& extents = row_segments.emplace_back();
      for (const Segment& seg : segments) extents.emplace_back(seg.x0, seg.x1);
      ++all;
      multi += segments.size() >= 2;
    }
    if (multi * multi_segment_share_den < all || multi < 2) return std::nullopt;
    // Rules that frame a drawing (a diagram between a figure's rules) draw
    // more shapes inside than the drawing has lines of labels.
    if (foreign_rules(g, page_rules) > all) return std::nullopt;
    cuts = table_detail::columns_from_extents(row_tokens, row_segments, min_column_gap_sizes * mean).boundary;
  }
  const size_t n_cols = cuts.size() + 1;
  if (n_cols < 2) return std::nullopt;

  // Rows: one per band when the rules draw them, else one per line, a line
  // that leaves the first column empty continuing the row above.
  const size_t n_bands = g.ys.size() - 1;
  std::vector<std::vector<size_t>> band_spans(n_bands);
  for (size_t i : inside) {
    const float cy = centre_y(spans[i]);
    size_t b = 0;
    while (b + 1 < n_bands && cy < g.ys[b + 1]) ++b;
    band_spans[b].push_back(i);
  }
  std::vector<std::vector<std::vector<size_t>>> band_lines(n_bands);
  std::vector<size_t> counts;
  for (size_t b = 0; b < n_bands; ++b) {
    band_lines[b] = lines_of(spans, band_spans[b], tol);
    if (!band_lines[b].empty()) counts.push_back(band_lines[b].size());
  }
  std::sort(counts.begin(), counts.end());
  const size_t median = counts.empty() ? 0 : counts[counts.size() / 2];

  struct Row {
    std::vector<std::vector<size_t>> cells;
    size_t band = 0;
  };
  std::vector<Row> rows;
  std::vector<bool> band_is_row(n_bands, false);
  for (size_t b = 0; b < n_bands; ++b) {
    if (band_lines[b].empty()) continue;
    const size_t lines = band_lines[b].size();
    band_is_row[b] = !underlines && n_bands >= min_ruled_bands && !(lines > max_wrapped_lines && lines > 2 * median);
    std::vector<std::vector<size_t>> above;
    size_t rows_in_band = 0;
    for (const auto& line : band_lines[b]) {
      std::vector<std::vector<size_t>> cells(n_cols);
      for (size_t i : line) cells[column_of(cuts, spans[i].x + (ruled_columns ? text_width(spans[i]) / 2 : 0))].push_back(i);
      // Numbers never wrap: numbers under numbers in one column are two rows.
      bool stacked_numbers = false;
      for (size_t c = 0; c < n_cols && !above.empty(); ++c) {
        stacked_numbers |= holds_number(spans, cells[c]) && holds_number(spans, above[c]);
      }
      const bool continues = rows_in_band > 0 && !stacked_numbers && (band_is_row[b] || cells[0].empty());
      above = cells;
      if (continues) {
        for (size_t c = 0; c < n_cols; ++c) rows.back().cells[c].insert(rows.back().cells[c].end(), cells[c].begin(), cells[c].end());
      } else {
        rows.push_back({std::move(cells), b});
        ++rows_in_band;
      }
    }
    // A band read as several rows spans nothing.
    if (rows_in_band > 1) band_is_row[b] = false;
  }
  if (rows.size() < 2) return std::nullopt;

  TableRecord table;
  for (const Row& row : rows) {
    std::vector<std::string> texts;
    for (const auto& ids : row.cells) texts.push_back(cell_text(spans, ids, tol));
    table.body.push_back(std::move(texts));
  }

  // Spanning cells: where a ruled grid leaves out the rule between two cells.
  if (ruled_columns) {
    const size_t n_rows = rows.size();
    UnionFind cells(n_rows * n_cols);
    for (size_t r = 0; r < n_rows; ++r) {
      const size_t b = rows[r].band;
      if (!band_is_row[b]) continue;
      const float mid_y = (g.ys[b] + g.ys[b + 1]) / 2;
      for (size_t c = 0; c + 1 < n_cols; ++c) {
        if (!has_rule(g.vertical, g.xs[c + 1], mid_y)) cells.join(r * n_cols + c, r * n_cols + c + 1);
      }
      if (r + 1 < n_rows && rows[r + 1].band == b + 1 && band_is_row[b + 1]) {
        for (size_t c = 0; c < n_cols; ++c) {
          if (!has_rule(g.horizontal, g.ys[b + 1], (g.xs[c] + g.xs[c + 1]) / 2)) cells.join(r * n_cols + c, (r + 1) * n_cols + c);
        }
      }
    }
    std::vector<std::vector<size_t>> groups(n_rows * n_cols);
    for (size_t i = 0; i < n_rows * n_cols; ++i) groups[cells.find(i)].push_back(i);
    for (const auto& group : groups) {
      if (group.size() < 2) continue;
      size_t r0 = n_rows, r1 = 0, c0 = n_cols, c1 = 0;
      for (size_t i : group) {
        r0 = std::min(r0, i / n_cols), r1 = std::max(r1, i / n_cols);
        c0 = std::min(c0, i % n_cols), c1 = std::max(c1, i % n_cols);
      }
      if (group.size() != (r1 - r0 + 1) * (c1 - c0 + 1)) continue;  // not a rectangle: leave the cells apart
      std::vector<size_t> ids;
      for (size_t i : group) ids.insert(ids.end(), rows[i / n_cols].cells[i % n_cols].begin(), rows[i / n_cols].cells[i % n_cols].end());
      for (size_t i : group) table.body[i / n_cols][i % n_cols].clear();
      table.body[r0][c0] = cell_text(spans, ids, tol);
      table.merged_cells.push_back({uint32_t(r0), uint32_t(c0), uint32_t(r1 - r0 + 1), uint32_t(c1 - c0 + 1)});
    }
    std::sort(table.merged_cells.begin(), table.merged_cells.end(), [](const MergedCell& a, const MergedCell& b) {
      return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
  }

  size_t filled = 0, rows_across = 0;
  for (const auto& row : table.body) {
    size_t in_row = 0;
    for (const std::string& cell : row) in_row += !cell.empty();
    filled += in_row;
    rows_across += in_row >= 2;
  }
  if (filled < 2 || filled * max_cells_per_filled_cell < std::max(rows.size(), n_bands) * n_cols) return std::nullopt;
  // Text that never stands in two cells of one row is a label inside a
  // drawn shape, not the rows of a table.
  if (rows_across == 0) return std::nullopt;
  // Prose in framed boxes side by side is not a table; a table of prose
  // cells rules its columns from top to bottom.
  if ((!ruled_columns || (n_cols <= 2 && !columns_run_through(g))) && !table_detail::reads_as_table(table.body, n_cols))
    return std::nullopt;

  table.x_min = left;
  table.x_max = right;
  table.y_top = -std::numeric_limits<float>::infinity();
  table.y_bottom = std::numeric_limits<float>::infinity();
  for (size_t i : inside) {
    used[i] = true;
    table.y_top = std::max(table.y_top, spans[i].y);
    table.y_bottom = std::min(table.y_bottom, spans[i].y);
  }
  return table;
}

}  // namespace

std::vector<TableRecord> ruled_tables(std::span<const Span> spans, const PageRules& rules, std::vector<bool>& used) {
  used.assign(spans.size(), false);
  std::vector<TableRecord> tables;
  if (rules.horizontal.size() < 2) return tables;
  float size_sum = 0;
  size_t counted = 0;
  for (const Span& s : spans) {
    if (!is_upright_span(s)) continue;
    size_sum += s.size;
    ++counted;
  }
  if (counted == 0) return tables;
  const float mean = size_sum / float(counted);
  const float tol = std::max(line_tolerance_sizes * mean, min_line_tolerance_pt);
  std::vector<Grid> grids = find_grids(rules);
  // Smaller grids first: a table drawn inside a frame takes its cells before
  // the frame is read.
  std::sort(grids.begin(), grids.end(), [](const Grid& a, const Grid& b) {
    return (a.xs.back() - a.xs.front()) * (a.ys.front() - a.ys.back()) <
           (b.xs.back() - b.xs.front()) * (b.ys.front() - b.ys.back());
  });
  // Upright spans with text, by the height of their middle.
  std::vector<size_t> by_height;
  for (size_t i = 0; i < spans.size(); ++i) {
    if (is_upright_span(spans[i]) && !trim_whitespace(spans[i].text).empty()) by_height.push_back(i);
  }
  std::stable_sort(by_height.begin(), by_height.end(),
                   [&](size_t a, size_t b) { return centre_y(spans[a]) < centre_y(spans[b]); });
  for (const Grid& g : grids) {
    if (auto table = grid_table(spans, by_height, g, rules, used, mean, tol)) tables.push_back(std::move(*table));
  }
  std::sort(tables.begin(), tables.end(), [](const TableRecord& a, const TableRecord& b) { return a.y_top > b.y_top; });
  return tables;
}

}  // namespace quirelle
