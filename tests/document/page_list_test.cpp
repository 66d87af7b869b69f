#include "document/page_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/test_document.h"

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

TEST(page_list_test, a_tree_deeper_than_any_stack) {
  constexpr uint32_t levels = 200000;
  Document doc = with_catalog(10);
  for (uint32_t n = 10; n < 10 + levels; ++n) put(doc, n, pages_node({ref(n + 1)}));
  put(doc, 10 + levels, leaf());
  EXPECT_EQ(numbers(pages_in_tree_order(doc)), std::vector<uint32_t>{10 + levels});
}

TEST(page_list_test, loops_and_shared_nodes_are_entered_once) {
  // 10 -> [11, 12, 11, 10]; 11 -> [20, 10]; 12 -> [21, 20]
  Document doc = with_catalog(10);
  put(doc, 10, pages_node({ref(11), ref(12), ref(11), ref(10)}));
  put(doc, 11, pages_node({ref(20), ref(10)}));
  put(doc, 12, pages_node({ref(21), ref(20)}));
  put(doc, 20, leaf());
  put(doc, 21, leaf());
  // A page listed twice stays twice; a node met again is not entered again.
  EXPECT_EQ(numbers(pages_in_tree_order(doc)), (std::vector<uint32_t>{20, 21, 20}));
}

TEST(page_list_test, root_found_from_a_page_and_direct_pages_get_ids) {
  // The catalog points at a page; the root is the top of its Parent chain.
  Document doc = with_catalog(21);
  put(doc, 10, pages_node({ref(21), leaf(), make_integer(7), ref(99)}));
  put(doc, 21, dict({{"Type", name("Page")}, {"Parent", ref(10)}}));
  const std::vector<ObjectId> pages = pages_in_tree_order(doc);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].number, 21u);
  EXPECT_GT(pages[1].number, 21u);  // past every number of the file
  EXPECT_NE(dict_by_id(doc, pages[1]), nullptr);
}

TEST(page_list_test, no_kids_on_the_root_means_no_pages) {
  Document doc = with_catalog(10);
  put(doc, 10, dict({{"Type", name("Pages")}, {"Count", make_integer(1)}}));
  EXPECT_TRUE(pages_in_tree_order(doc).empty());
}

TEST(page_list_test, direct_nodes_that_loop_or_fan_out_are_entered_once) {
  // 20 = [page 30, << /Kids 20 >>]: a direct node inside the array it names.
  Document loop = with_catalog(10);
  put(loop, 10, dict({{"Type", name("Pages")}, {"Kids", ref(20)}}));
  put(loop, 20, array({ref(30), pages_node({}), dict({{"Type", name("Pages")}, {"Kids", ref(20)}})}));
  put(loop, 30, leaf());
  EXPECT_EQ(numbers(pages_in_tree_order(loop)), std::vector<uint32_t>{30});

  // Three levels of 100 direct nodes that share one Kids array per level:
  // 10^6 paths to page 30, each array read once.
  Document fan = with_catalog(10);
  put(fan, 10, dict({{"Type", name("Pages")}, {"Kids", ref(23)}}));
  put(fan, 21, array(std::vector<Object>(100, ref(30))));
  for (uint32_t level : {22u, 23u})
    put(fan, level, array(std::vector<Object>(100, dict({{"Kids", ref(level - 1)}}))));
  put(fan, 30, leaf());
  EXPECT_EQ(pages_in_tree_order(fan).size(), 100u);
}

TEST(page_list_test, kids_that_are_no_array) {
  // A Pages node with a broken Kids holds nothing; a page with one is a page.
  Document doc = with_catalog(10);
  put(doc, 10, pages_node({ref(11), ref(12)}));
  put(doc, 11, dict({{"Type", name("Pages")}, {"Kids", make_integer(3)}}));
  put(doc, 12, dict({{"Type", name("Page")}, {"Kids", make_integer(3)}}));
  EXPECT_EQ(numbers(pages_in_tree_order(doc)), std::vector<uint32_t>{12});
}

TEST(page_list_test, direct_pages_never_take_a_number_in_use) {
  // The largest number is the last there is: adopted pages take the gaps,
  // never a number that wraps onto an object of the file.
  Document doc = with_catalog(2);
  put(doc, 2, pages_node({leaf(), ref(4), leaf(), leaf()}));
  put(doc, 4, leaf());
  put(doc, UINT32_MAX, leaf());
  EXPECT_EQ(numbers(pages_in_tree_order(doc)), (std::vector<uint32_t>{3, 4, 5, 6}));
}

}  // namespace
}  // namespace quirelle
