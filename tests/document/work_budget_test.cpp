/*
 * Tests WorkBudget. Pages may finish in any order, but they are charged and counted in page order.
 * A page may start only while the pages before it have not spent the budget, and the page that
 * crosses the limit still counts.
 */
#include "document/work_budget.h"

#include <gtest/gtest.h>

#include <vector>

#include "text/page_context.h"

namespace quirelle {
namespace {

// The fields are bytes then operations. Two pages of this cost exceed budget_operations.
const PageWork over_half{0, budget_operations / 2 + 1};

TEST(work_budget_test, pages_count_in_page_order_whatever_order_they_finish_in) {
  // Page 2 runs ahead of pages 0 and 1; together these spend the budget
  // before page 2, so page 2 is dropped, and page 3 never starts.
  WorkBudget budget(5);
  ASSERT_TRUE(page_may_start(budget, 2));
  // Page 2 finishes first, but pages 0 and 1 spend the budget before it, so only those two count.
  charge_page(budget, 2, PageWork{1, 1});
  ASSERT_TRUE(page_may_start(budget, 0));
  charge_page(budget, 0, over_half);
  ASSERT_TRUE(page_may_start(budget, 1));
  charge_page(budget, 1, over_half);
  EXPECT_FALSE(page_may_start(budget, 3));
  EXPECT_EQ(pages_within_budget(budget), 2u);
}

TEST(work_budget_test, the_page_that_crosses_the_budget_still_counts) {
  WorkBudget budget(3);
  charge_page(budget, 0, PageWork{budget_bytes + 1, 0});
  EXPECT_FALSE(page_may_start(budget, 1));
  EXPECT_EQ(pages_within_budget(budget), 1u);
}

TEST(work_budget_test, a_call_reads_pages_until_the_budget_is_spent) {
  std::vector<size_t> read;
  // Each page reports over half the operations, so reading stops after pages 0 and 1 of the 10.
  const size_t count = read_pages_within_budget(10, [&](size_t index, const PageContext& context) {
    ASSERT_TRUE(context.fonts && context.streams && context.work);
    read.push_back(index);
    *context.work = over_half;
  });
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(read, (std::vector<size_t>{0, 1}));
}

}  // namespace
}  // namespace quirelle
