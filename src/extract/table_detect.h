#pragma once

// Table detection from text spans alone (no ruling lines or other vector
// graphics): lines by baseline, segments at wide gaps, runs of multi-segment
// lines as table bodies, columns from aligned left edges, and plausibility
// tests that turn away prose and mathematics laid out like a table.
//
// Everything here is a pure function of its arguments and safe to call from
// any number of threads at once.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "extract/table.h"
#include "extract/table_rules.h"
#include "text/span.h"

namespace quirelle {

// --- The page-level entry point (table_detect.cpp) ---

// The tables of one page, in the order found. Looks for a two-column layout
// first; when there is one, each column is scanned on its own (and split
// again where it holds two columns itself) and tables that
// meet across the gutter are re-detected over the full width of their band,
// unless their rows show two tables side by side (rows that do not go on
// across the gutter at the same baselines, or that end at different rows).
std::vector<TableRecord> detect_tables(std::span<const Span> spans);

// The tables of one page from its text and its ruling lines: the tables the
// rules draw first, then the tables of the text left outside them, top to
// bottom. A region found by both routes is one table.
std::vector<TableRecord> detect_tables(std::span<const Span> spans, const PageRules& rules);

enum class Side { left, right };

// The spans whose centre (x + max(width, 0) / 2) lies on `side` of `split`
// (left: centre < split), in their order.
std::vector<Span> side_spans(std::span<const Span> spans, float split, Side side);

// The lines whose spans on `side` of `split` form exactly one segment of at
// least four words that is wider than `min_width` points: lines of prose
// filling that column.
std::size_t count_prose_lines(std::span<const SpanLine> lines, float split, Side side, float min_width);

// --- The detector over one span set (table_scan.cpp) ---

std::vector<TableRecord> scan_tables(std::span<const Span> spans);

// --- Lines and segments (table_lines.cpp) ---

// Upright spans with visible text, grouped into lines by baseline (top to
// bottom), each line sorted left to right.
std::vector<SpanLine> group_lines(std::span<const Span> spans);

// The line cut at wide gaps; number columns are cut at about half an em.
std::vector<Segment> line_segments(std::span<const Span> line);

// Whether one space goes between two pieces of text being joined; pieces of
// one number (1,000  3.14  1/2  −5) stay together.
bool needs_space(std::string_view prev, std::string_view next);

// Digits with the signs, brackets and separators of numbers in tables.
bool is_numeric_token(std::string_view text);

// A parenthesised equation number such as "(12)" or "(3.1)".
bool is_equation_number(std::string_view text);

// --- Helpers shared by the steps (table_lines.cpp) ---

namespace table_detail {

// |angle| below the detector's limit, and a position, size and width that
// are all finite: spans with NaN or infinite geometry cannot be ordered or
// measured, so the detector never uses them.
bool is_upright_span(const Span& span);
bool has_finite_geometry(const Span& span);


// x + max(width, 0.3 * size): where a span ends even when its width is lost.
float effective_right_edge(const Span& span);

// A span's width, or half an em per character when its width is lost.
float text_width(const Span& span);

// The columns of a table body, between the gaps that the body's tokens
// leave free: a column boundary runs through the whole body and never cuts
// a token, so right-aligned numbers, whose left edges wander, keep to their
// own column. One row in four may cross a gap (a header or total spanning
// two columns). `row_tokens` are the [x0, x1] of each row's words and
// `row_segments` of its segments. A gap wider than `min_gap` is a boundary
// when at least as many rows leave a segment gap across it as bridge it
// with one segment.
struct BodyColumns {
  std::vector<float> left;      // left edge of each column, ascending
  std::vector<float> boundary;  // middle of the gap after each column but the last
};
BodyColumns columns_from_extents(std::span<const std::vector<std::pair<float, float>>> row_tokens,
                                 std::span<const std::vector<std::pair<float, float>>> row_segments, float min_gap);

// The tests that tell a table from prose or mathematics set out in columns,
// over the body cells of a candidate with `n_cols` columns.
bool reads_as_table(const std::vector<std::vector<std::string>>& cells, size_t n_cols);

}  // namespace table_detail

}  // namespace quirelle
