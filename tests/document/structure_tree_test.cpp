#include "document/structure_tree.h"

#include <gtest/gtest.h>

#include "support/test_document.h"

namespace quirelle {
namespace {

using namespace test;

// A catalog (1) whose StructTreeRoot (2) has `kids` and `root_extra`; the
// page is object 3.
Document tagged(std::vector<Object> kids, Entries root_extra = {}) {
  Document doc;
  Entries root = std::move(root_extra);
  root.emplace_back("Type", name("StructTreeRoot"));
  root.emplace_back("K", array(std::move(kids)));
  put(doc, 1, dict({{"StructTreeRoot", ref(2)}}));
  put(doc, 2, dict(std::move(root)));
  put(doc, 3, dict({{"Type", name("Page")}}));
  doc.trailer = dict_of(dict({{"Root", ref(1)}}));
  return doc;
}

Object element(std::string type, Object k, Entries more = {}) {
  more.emplace_back("S", name(std::move(type)));
  more.emplace_back("K", std::move(k));
  return dict(std::move(more));
}

StructureRole owner_role(const StructureTree& tree, uint32_t content, int32_t mcid) {
  const uint32_t owner = marked_content_owner(tree, content, mcid);
  return owner < tree.elements.size() ? tree.elements[owner].role : StructureRole::other;
}

TEST(structure_tree_test, kids_of_every_kind_find_their_element) {
  // H1 owns MCID 0 of the page it names; a custom type reaches P through
  // two role map steps; an MCR names its own page, another a form stream
  // (7); an OBJR is no marked content.
  Document doc = tagged(
      {element("H1", make_integer(0), {{"Pg", ref(3)}}),
       element("Para", array({make_integer(1), dict({{"Type", name("MCR")}, {"MCID", make_integer(2)}}),
                              dict({{"Type", name("MCR")}, {"MCID", make_integer(0)}, {"Stm", ref(7)}}),
                              dict({{"Type", name("OBJR")}, {"Obj", ref(9)}})}),
               {{"Pg", ref(3)}}),
       element("L", element("LI", make_integer(3)), {{"Pg", ref(3)}})},
      {{"RoleMap", dict({{"Para", name("Body")}, {"Body", name("P")}})}});
  const StructureTree tree = read_structure_tree(doc);
  ASSERT_EQ(tree.elements.size(), 4u);  // H1, Para, L, LI in the tree's order
  EXPECT_EQ(owner_role(tree, 3, 0), StructureRole::heading_1);
  EXPECT_EQ(owner_role(tree, 3, 1), StructureRole::paragraph);
  EXPECT_EQ(owner_role(tree, 3, 2), StructureRole::paragraph);
  EXPECT_EQ(owner_role(tree, 7, 0), StructureRole::paragraph);
  EXPECT_EQ(owner_role(tree, 3, 3), StructureRole::list_item);
  EXPECT_EQ(tree.elements[3].parent, 2u);
  EXPECT_EQ(tree.elements[3].depth, 1u);
  EXPECT_EQ(marked_content_owner(tree, 3, 4), no_structure_element);
  EXPECT_EQ(marked_content_owner(tree, 3, -1), no_structure_element);
}

TEST(structure_tree_test, the_parent_tree_names_owners_the_kids_leave_without_a_page) {
  // No element says its page. Page 3 (StructParents 4) lists H2 for MCID 0,
  // nothing for 1 and P for 2, in a number tree whose kid lists itself.
  Document doc = tagged({ref(10), ref(11)}, {{"ParentTree", ref(20)}});
  put(doc, 3, dict({{"Type", name("Page")}, {"StructParents", make_integer(4)}}));
  doc.pages.push_back(ObjectId{3, 0});
  put(doc, 10, element("H2", make_integer(0)));
  put(doc, 11, element("P", make_integer(2)));
  put(doc, 20, dict({{"Kids", array({ref(21)})}}));
  put(doc, 21, dict({{"Kids", array({ref(21)})},
                     {"Nums", array({make_integer(4), array({ref(10), make_null(), ref(11)}),
                                     make_integer(5), array({ref(11)})})}}));
  const StructureTree tree = read_structure_tree(doc);
  EXPECT_EQ(owner_role(tree, 3, 0), StructureRole::heading_2);
  EXPECT_EQ(marked_content_owner(tree, 3, 1), no_structure_element);
  EXPECT_EQ(owner_role(tree, 3, 2), StructureRole::paragraph);
}

TEST(structure_tree_test, hostile_trees_end) {
  {
    // An element that lists itself and its parent among its kids, and a
    // role map that loops.
    Document doc = tagged({ref(10)}, {{"RoleMap", dict({{"A", name("B")}, {"B", name("A")}})}});
    put(doc, 10, element("A", array({ref(10), ref(11), make_integer(0)}), {{"Pg", ref(3)}}));
    put(doc, 11, element("P", array({ref(10), make_integer(1)})));
    const StructureTree tree = read_structure_tree(doc);
    EXPECT_EQ(tree.elements.size(), 2u);
    EXPECT_EQ(owner_role(tree, 3, 0), StructureRole::other);
    EXPECT_EQ(owner_role(tree, 3, 1), StructureRole::paragraph);
  }
  {
    // A chain far deeper than any real tree: read down to the bound only.
    constexpr uint32_t levels = 100000;
    Document doc = tagged({ref(100)});
    for (uint32_t n = 100; n < 100 + levels; ++n) put(doc, n, element("Div", ref(n + 1), {{"Pg", ref(3)}}));
    put(doc, 100 + levels, element("P", make_integer(0)));
    const StructureTree tree = read_structure_tree(doc);
    EXPECT_EQ(tree.elements.size(), max_structure_depth);
    EXPECT_EQ(marked_content_owner(tree, 3, 0), no_structure_element);
  }
  EXPECT_TRUE(read_structure_tree(Document{}).elements.empty());
}

}  // namespace
}  // namespace quirelle
