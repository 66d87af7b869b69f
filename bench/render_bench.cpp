// Times the page renderer page by page, on one thread: every page of the
// files given, then three synthetic dense pages (20,000 spans of body text,
// a table of 100 x 100 cells, 60,000 path operations). Prints the pages'
// total and median, the slowest pages, and each synthetic page.
//
//   render_bench [--slowest N] FILE...

#include <tbb/global_control.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../tests/support/test_document.h"
#include "document/read_file.h"
#include "html/document/convert_document.h"

namespace {

using namespace quirelle;
using Clock = std::chrono::steady_clock;

// One page's render time, keyed by the file's base name and the page number that read_pages
// reported for it.
struct Timing {
  std::string file;
  uint32_t page;
  double ms;
};

// Only the render_page call falls inside the timed span. The HTML size is written through
// html_bytes and is taken before the clock stops, so it adds only a size() call to the
// measurement.
double render_ms(const RenderContext& context, size_t index, const PageItem& item, size_t& html_bytes) {
  const auto start = Clock::now();
  html_bytes = render_page(context, index, item).html.size();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Files that fail to read or load are skipped silently and add no rows. The render context is
// built once per document, before any timing, so only per-page rendering is measured.
void time_file(const std::string& path, std::vector<Timing>& out) {
  const auto bytes = read_file(path);
  if (!bytes.ok()) return;
  const auto doc = reader_load(*bytes.value);
  if (!doc.ok()) return;
  const std::vector<PageItem> items = read_pages(*doc.value);
  const RenderContext context = render_context(*doc.value, {}, items);
  for (size_t i = 0; i < items.size(); ++i) {
    size_t html_bytes = 0;
    // find_last_of returns npos when there is no slash, and npos + 1 wraps to 0, so the whole path
    // is kept. For example, "a/b.pdf" gives "b.pdf" and "b.pdf" stays "b.pdf".
    out.push_back({path.substr(path.find_last_of('/') + 1), items[i].page_number,
                   render_ms(context, i, items[i], html_bytes)});
  }
}

Span word(std::string text, float x, float y, float width) {
  Span s;
  s.text = std::move(text);
  s.x = x, s.y = y, s.size = 10, s.width = width;
  return s;
}

// Renders the page three times and reports the fastest run, which damps noise from the first run
// and from the scheduler.
void time_synthetic(const char* name, const Document& doc, std::vector<Span> spans) {
  PageItem item{test::test_page, 1, std::move(spans)};
  RenderContext context = render_context(doc, {}, {item});
  size_t html_bytes = 0;
  double best = 1e30;
  for (int i = 0; i < 3; ++i) best = std::min(best, render_ms(context, 1, item, html_bytes));
  std::printf("%-24s %6zu spans %9zu bytes %9.1f ms\n", name, item.spans.size(), html_bytes, best);
}

void synthetic_pages() {
  const Document empty = test::one_page_document("");
  // The page has 200 rows of 100 spans, 20,000 in all. Columns are 6 points apart and rows 4
  // points apart, from y 800 down to 800 - 4 * 199 = 4.
  std::vector<Span> dense;
  for (int r = 0; r < 200; ++r)
    for (int c = 0; c < 100; ++c) dense.push_back(word("word ", 10 + 6.0f * float(c), 800 - 4.0f * float(r), 5));
  time_synthetic("20,000 spans", empty, std::move(dense));

  // Cell texts run from r * 100 + c = 0 to 9999. Columns are 40 points apart and rows 12 points
  // apart, from y 4000 down to 2812.
  std::vector<Span> table;
  for (int r = 0; r < 100; ++r)
    for (int c = 0; c < 100; ++c)
      table.push_back(word(std::to_string(r * 100 + c), 10 + 40.0f * float(c), 4000 - 12.0f * float(r), 20));
  time_synthetic("table 100 x 100", empty, std::move(table));

  // There are 20,000 subpaths of m, l and S, which makes 60,000 operators. x cycles through 400
  // values and y steps by 10 every 400 subpaths. For example, i = 401 gives "101 110 m 104 114 l
  // S".
  std::string content;
  for (int i = 0; i < 20'000; ++i)
    content += std::to_string(100 + i % 400) + " " + std::to_string(100 + (i / 400) * 10) + " m " +
               std::to_string(103 + i % 400) + " " + std::to_string(104 + (i / 400) * 10) + " l S\n";
  time_synthetic("60,000 path operations", test::one_page_document(content), {});
}

}  // namespace

int main(int argc, char** argv) {
  // Caps TBB at one thread for all of main, so page timings are single-core and comparable between
  // runs.
  tbb::global_control one_core(tbb::global_control::max_allowed_parallelism, 1);
  size_t slowest = 5;
  std::vector<Timing> timings;
  for (int i = 1; i < argc; ++i) {
    // A trailing "--slowest" with no value is taken as a file name. A non-numeric value parses as
    // 0 and suppresses the slowest list.
    if (std::string(argv[i]) == "--slowest" && i + 1 < argc) {
      slowest = size_t(std::atoi(argv[++i]));
      continue;
    }
    time_file(argv[i], timings);
  }
  if (!timings.empty()) {
    double total = 0;
    for (const Timing& t : timings) total += t.ms;
    // The sort is descending, so index size / 2 is the exact middle for odd counts. For even
    // counts it is the lower of the two middles: for [4, 3, 2, 1] ms it is 2.
    std::sort(timings.begin(), timings.end(), [](const Timing& a, const Timing& b) { return a.ms > b.ms; });
    std::printf("%zu pages, total %.1f ms, mean %.2f ms, median %.2f ms\n", timings.size(), total,
                total / double(timings.size()), timings[timings.size() / 2].ms);
    for (size_t i = 0; i < std::min(slowest, timings.size()); ++i)
      std::printf("  %9.1f ms  %s page %u\n", timings[i].ms, timings[i].file.c_str(), timings[i].page);
  }
  // The synthetic pages run even when no file was given or none loaded.
  synthetic_pages();
  return 0;
}
