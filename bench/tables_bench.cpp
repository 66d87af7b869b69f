// Times table detection on dense pages: a 100 x 100 grid of numbers
// (10,000 spans, one table of 100 columns), the same grid cut in two by a
// gutter with prose beside it (the two-column path and the re-detection
// across the gutter), and 10,000 numbers on lines of their own, alternately
// indented (the wrapped-cell search and the header scan on every line), and
// the 100 x 100 grid drawn with a rule around every cell (the ruled route:
// rules from the paths, the grid, the cells and their spans).
//
//   tables_bench [repetitions]
//
// Build (not part of the default build), e.g. appended to CMakeLists.txt:
//
//   # add_executable(tables_bench bench/tables_bench.cpp)
//   # target_link_libraries(tables_bench PRIVATE quirelle_core)
//
// then: ninja -C build/<dir> tables_bench && build/<dir>/tables_bench 20

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "extract/table_detect.h"
#include "extract/table_rules.h"

namespace {

using quirelle::Span;

Span word(std::string text, float x, float y, float size, float width) {
  Span s;
  s.text = std::move(text);
  s.x = x;
  s.y = y;
  s.size = size;
  s.width = width;
  return s;
}

std::string number(int r, int c) { return std::to_string(r) + "." + std::to_string(c % 10); }

// Numbers of size 6, 18 points wide, 26 points apart: a 2,600-point page.
std::vector<Span> grid(int rows, int cols, float x0 = 20, float gutter_after = -1) {
  std::vector<Span> spans;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const float x = x0 + 26 * float(c) + (gutter_after >= 0 && c > gutter_after ? 40 : 0);
      spans.push_back(word(number(r, c), x, 900 - 8 * float(r), 6, 18));
    }
  }
  return spans;
}

std::vector<Span> gutter_grid() {
  std::vector<Span> spans = grid(100, 100, 20, 49);
  // Prose above the grid in both halves, so the page reads as two columns.
  const std::string prose = "lorem ipsum dolor sit amet consectetur adipiscing elit";
  for (int line = 0; line < 10; ++line) {
    const float y = 1000 - 8 * float(line);
    spans.push_back(word(prose, 20, y, 6, 1280));
    spans.push_back(word(prose, 1360, y, 6, 1280));
  }
  return spans;
}

std::vector<Span> lonely_numbers() {
  std::vector<Span> spans;
  for (int i = 0; i < 10000; ++i) {
    const float y = 100000 - 8 * float(i);
    if (i % 4 == 3) {
      spans.push_back(word(number(i, 0), i % 8 == 3 ? 60 : 20, y, 6, 18));
    } else {
      spans.push_back(word(number(i, 0), 20, y, 6, 18));
      spans.push_back(word(number(i, 1), 60, y, 6, 18));
    }
  }
  return spans;
}

quirelle::VectorPath rule(float x0, float y0, float x1, float y1) {
  quirelle::VectorPath p;
  p.segments.resize(2);
  p.segments[0].kind = quirelle::SegmentKind::move;
  p.segments[0].points[0] = {x0, y0};
  p.segments[1].kind = quirelle::SegmentKind::line;
  p.segments[1].points[0] = {x1, y1};
  p.stroke = quirelle::PathStroke{0, 0.5f};
  p.x_min = std::min(x0, x1), p.x_max = std::max(x0, x1), p.y_min = std::min(y0, y1), p.y_max = std::max(y0, y1);
  return p;
}

// Rules between the cells of grid(rows, cols): one path per rule segment of
// every cell edge, as producers that stroke each cell draw them.
std::vector<quirelle::VectorPath> grid_rules(int rows, int cols) {
  std::vector<quirelle::VectorPath> paths;
  const float left = 17, top = 906;
  for (int r = 0; r <= rows; ++r) {
    for (int c = 0; c < cols; ++c) paths.push_back(rule(left + 26 * float(c), top - 8 * float(r), left + 26 * float(c + 1), top - 8 * float(r)));
  }
  for (int c = 0; c <= cols; ++c) {
    for (int r = 0; r < rows; ++r) paths.push_back(rule(left + 26 * float(c), top - 8 * float(r), left + 26 * float(c), top - 8 * float(r + 1)));
  }
  return paths;
}

void run(const char* name, const std::vector<Span>& spans, int repetitions,
         const std::vector<quirelle::VectorPath>* paths = nullptr) {
  std::vector<double> ms;
  size_t tables = 0, cells = 0;
  for (int i = 0; i < repetitions; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const std::vector<quirelle::TableRecord> found =
        paths ? quirelle::detect_tables(spans, quirelle::rules_from_paths(*paths)) : quirelle::detect_tables(spans);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    tables = found.size();
    cells = 0;
    for (const auto& t : found) cells += t.body.size() * (t.body.empty() ? 0 : t.body.front().size());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%-34s %6zu spans  %4zu tables %6zu cells  min %8.2f ms  median %8.2f ms  max %8.2f ms\n", name,
              spans.size(), tables, cells, ms.front(), ms[ms.size() / 2], ms.back());
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  run("grid 100 x 100", grid(100, 100), repetitions);
  run("grid 100 x 100 across a gutter", gutter_grid(), repetitions);
  run("10,000 numbers, short runs", lonely_numbers(), repetitions);
  const std::vector<quirelle::VectorPath> paths = grid_rules(100, 100);
  run("ruled grid 100 x 100", grid(100, 100), repetitions, &paths);
  return 0;
}
