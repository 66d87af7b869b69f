#pragma once
// The work one whole-document call may do reading page content. Per-page
// bounds keep each page finite; this keeps their sum finite too, for files
// whose thousands of pages each name the same heavy content. No real
// document comes near it; past it, further pages give nothing, as a page
// over its own bounds does.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace quirelle {

// What reading one page's content cost: bytes of content read (the page's
// and its forms') and operations interpreted, forms counted per visit.
struct PageWork {
  uint64_t bytes = 0;
  uint64_t operations = 0;
};

inline constexpr uint64_t budget_bytes = uint64_t(1) << 30;
inline constexpr uint64_t budget_operations = uint64_t(16) << 20;

// A page counts when the pages before it, together, stayed within the
// budget; which pages count never depends on how pages were spread over
// threads. Pages may run ahead of that decision: a page starts unless the
// pages before it are already known to have spent the budget, and a page
// that ran on a guess that turned out wrong is dropped afterwards.
struct WorkBudget {
  explicit WorkBudget(size_t pages) : work(pages), done(pages, 0) {}

  std::mutex mutex;  // guards everything below
  std::vector<PageWork> work;
  std::vector<char> done;
  size_t settled = 0;  // pages [0, settled) are all done
  PageWork spent;      // their work
};

// False when page `index` (from 0) certainly falls outside the budget.
bool page_may_start(WorkBudget& budget, size_t index);
void charge_page(WorkBudget& budget, size_t index, PageWork work);
// Once every page has started or been refused: how many leading pages count.
size_t pages_within_budget(WorkBudget& budget);

}  // namespace quirelle
