#include "document/page_tree.h"

#include <algorithm>
#include <unordered_set>

#include "document/access.h"

namespace quirelle {
namespace {

// An entry whose value is null, or a reference to a missing object, is
// no entry at all.
bool has_entry(const Document& doc, const Dictionary& dict, std::string_view key) {
  const Object* value = resolved_entry(doc, dict, key);
  return value && !value->is(ObjectKind::Null);
}

// Some files point the catalog's Pages at a page or an inner node; the root
// is the top of its Parent chain.
const Dictionary* tree_root(const Document& doc) {
  const Dictionary* catalog = catalog_dict(doc);
  const Dictionary* node = catalog ? dict_entry(doc, *catalog, "Pages") : nullptr;
  std::unordered_set<const Dictionary*> climbed;
  while (node && has_entry(doc, *node, "Parent") && climbed.insert(node).second)
    node = dict_entry(doc, *node, "Parent");
  return node;
}

uint32_t largest_object_number(const Document& doc) {
  uint64_t largest = 0;
  for (const auto& entry : doc.objects) largest = std::max(largest, entry.first >> 16);
  return uint32_t(largest);
}

struct PageTreeWalk {
  Document& doc;
  std::vector<ObjectId> pages;
  std::unordered_set<const Dictionary*> entered;
  struct Level {
    const Array* kids;
    size_t next = 0;
  };
  std::vector<Level> stack;
  uint32_t next_free_number = 0;  // 0 until a direct page needs one

  void enter(const Dictionary& node) {
    if (entered.insert(&node).second) stack.push_back({array_entry(doc, node, "Kids")});
  }

  void add_page(const Object& kid, const Object& page) {
    if (kid.is(ObjectKind::Reference)) {
      pages.push_back(std::get<ObjectId>(kid.value));
      return;
    }
    if (next_free_number == 0) next_free_number = largest_object_number(doc) + 1;
    const ObjectId id{next_free_number++, 0};
    doc.objects.emplace(object_key(id), page);
    pages.push_back(id);
  }

  // One kid of the innermost open node; false when that node has no more.
  bool step() {
    Level& level = stack.back();
    if (!level.kids || level.next >= level.kids->items.size()) return false;
    const Object& kid = level.kids->items[level.next++];
    const Object* target = resolve_object(doc, &kid);
    const Dictionary* node = as_dict(target);
    if (!node) return true;  // streams, numbers and missing objects are no pages
    if (has_entry(doc, *node, "Kids"))
      enter(*node);
    else
      add_page(kid, *target);
    return true;
  }
};

}  // namespace

std::vector<ObjectId> walk_page_tree(Document& doc) {
  const Dictionary* root = tree_root(doc);
  if (!root || !has_entry(doc, *root, "Kids")) return {};
  PageTreeWalk walk{doc, {}, {}, {}};
  walk.enter(*root);
  while (!walk.stack.empty())
    if (!walk.step()) walk.stack.pop_back();
  return std::move(walk.pages);
}

}  // namespace quirelle
