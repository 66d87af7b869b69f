/*
 * Checks walk_page_tree on documents built in memory with put, without a file: a Pages chain
 * 200000 levels deep, loops and shared nodes, a catalog that points at a page instead of the tree
 * root, direct pages given fresh ids, and a root without Kids. with_catalog always writes object 1
 * as the catalog and the trailer's Root, so each test only fills in the tree below it.
 */
#include "document/page_tree.h"

#include <gtest/gtest.h>

#include <vector>

#include "../text/test_document.h"

namespace quirelle {
namespace {

using namespace test;

Object pages_node(std::vector<Object> kids) {
  return dict({{"Type", name("Pages")}, {"Kids", array(std::move(kids))}});
}
Object leaf() { return dict({{"Type", name("Page")}}); }

Document with_catalog(uint32_t root) {
  Document doc;
  put(doc, 1, dict({{"Pages", ref(root)}}));
  doc.trailer = dict_of(dict({{"Root", ref(1)}}));
  return doc;
}

std::vector<uint32_t> numbers(const std::vector<ObjectId>& pages) {
  std::vector<uint32_t> out;
  for (ObjectId id : pages) out.push_back(id.number);
  return out;
}

// Each of the 200000 nodes has one kid, and only the leaf 200010 may come out; the walk must
// finish at this depth.
TEST(page_tree_test, a_tree_deeper_than_any_stack) {
  constexpr uint32_t levels = 200000;
  Document doc = with_catalog(10);
  for (uint32_t n = 10; n < 10 + levels; ++n) put(doc, n, pages_node({ref(n + 1)}));
  put(doc, 10 + levels, leaf());
  EXPECT_EQ(numbers(walk_page_tree(doc)), std::vector<uint32_t>{10 + levels});
}

TEST(page_tree_test, loops_and_shared_nodes_are_entered_once) {
  // 10 -> [11, 12, 11, 10]; 11 -> [20, 10]; 12 -> [21, 20]
  Document doc = with_catalog(10);
  // Trace: 10 enters 11, giving page 20 and skipping 10; then 12 gives 21 and 20 again; the second
  // 11 and the 10 are not entered again.
  put(doc, 10, pages_node({ref(11), ref(12), ref(11), ref(10)}));
  put(doc, 11, pages_node({ref(20), ref(10)}));
  put(doc, 12, pages_node({ref(21), ref(20)}));
  put(doc, 20, leaf());
  put(doc, 21, leaf());
  // A page listed twice stays twice; a node met again is not entered again.
  EXPECT_EQ(numbers(walk_page_tree(doc)), (std::vector<uint32_t>{20, 21, 20}));
}

TEST(page_tree_test, root_found_from_a_page_and_direct_pages_get_ids) {
  // The catalog points at a page; the root is the top of its Parent chain.
  Document doc = with_catalog(21);
  // Of these kids only the reference to page 21 and the direct leaf are pages; the integer and the
  // reference to the missing object 99 add nothing.
  put(doc, 10, pages_node({ref(21), leaf(), make_integer(7), ref(99)}));
  put(doc, 21, dict({{"Type", name("Page")}, {"Parent", ref(10)}}));
  const std::vector<ObjectId> pages = walk_page_tree(doc);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].number, 21u);
  EXPECT_GT(pages[1].number, 21u);  // past every number of the file
  EXPECT_NE(dict_by_id(doc, pages[1]), nullptr);
}

TEST(page_tree_test, no_kids_on_the_root_means_no_pages) {
  Document doc = with_catalog(10);
  // Count claims one page, but with no Kids there is nothing to walk, so Count alone yields no
  // pages.
  put(doc, 10, dict({{"Type", name("Pages")}, {"Count", make_integer(1)}}));
  EXPECT_TRUE(walk_page_tree(doc).empty());
}

}  // namespace
}  // namespace quirelle
