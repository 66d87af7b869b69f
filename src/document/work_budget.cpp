#include "document/work_budget.h"

namespace quirelle {
namespace {

bool spent_all(const PageWork& spent) {
  return spent.bytes > budget_bytes || spent.operations > budget_operations;
}

void add(PageWork& sum, const PageWork& work) {
  sum.bytes += work.bytes;
  sum.operations += work.operations;
}

}  // namespace

bool page_may_start(WorkBudget& budget, size_t index) {
  std::lock_guard lock(budget.mutex);
  // The settled pages all come before `index`: their work is a lower bound
  // of what the pages before it spent.
  return index < budget.work.size() && !spent_all(budget.spent);
}

void charge_page(WorkBudget& budget, size_t index, PageWork work) {
  std::lock_guard lock(budget.mutex);
  if (index >= budget.work.size()) return;
  budget.work[index] = work;
  budget.done[index] = 1;
  while (budget.settled < budget.done.size() && budget.done[budget.settled])
    add(budget.spent, budget.work[budget.settled++]);
}

size_t pages_within_budget(WorkBudget& budget) {
  std::lock_guard lock(budget.mutex);
  PageWork spent;
  size_t n = 0;
  while (n < budget.work.size() && budget.done[n] && !spent_all(spent)) add(spent, budget.work[n++]);
  return n;
}

}  // namespace quirelle
