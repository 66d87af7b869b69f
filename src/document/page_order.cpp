/*
 * Lists a document's pages by walking the page tree from the catalog's Pages with an explicit
 * stack. It also lists every /Type /Page object, for files whose tree is lost. Kids are pushed in
 * reverse so they pop in array order. Referenced nodes are entered once, by object key. A direct
 * page dictionary is stored under a fresh object number past the largest in use.
 */
#include "document/page_order.h"

#include <unordered_set>

#include "document/access.h"

namespace quirelle {
namespace {

struct Walk {
  Document& doc;
  std::vector<ObjectId> pages;
  std::unordered_set<uint64_t> entered;
  std::vector<Object> stack;  // kids still to visit, the next on top
  uint32_t next_free = 0;

  ObjectId adopt(const Object& direct_page) {
    if (next_free == 0) {
      auto ids = object_ids(doc);
      // The starting number is computed once, at the first adoption; later adoptions only
      // increment it.
      next_free = ids.empty() ? 1 : ids.back().number + 1;
    }
    ObjectId id{next_free++, 0};
    doc.objects.emplace(object_key(id), direct_page);
    return id;
  }

  // Pushes the kids of an intermediate node; false when it is not one.
  bool enter(const Dictionary& node, const ObjectId* id) {
    const Array* kids = array_entry(doc, node, "Kids");
    if (!kids) return false;
    // Only referenced nodes are tracked, by key. A node met again still reports itself as
    // intermediate, so it is never listed as a page.
    if (id && !entered.insert(object_key(*id)).second) return true;  // met again: a loop
    for (size_t i = kids->items.size(); i-- > 0;) stack.push_back(kids->items[i]);
    return true;
  }

  void visit(const Object& kid) {
    if (kid.is(ObjectKind::Reference)) {
      ObjectId id = std::get<ObjectId>(kid.value);
      const Dictionary* node = as_dict(object_by_id(doc, id));
      if (node && !enter(*node, &id)) pages.push_back(id);
    } else if (const Dictionary* node = as_dict(&kid)) {
      if (!enter(*node, nullptr)) pages.push_back(adopt(kid));
    }
  }

  void run() {
    const Dictionary* catalog = catalog_dict(doc);
    const Object* root = catalog ? catalog->find("Pages") : nullptr;
    if (!root) return;
    // The root is a Pages node even without a usable Kids: never a page.
    const Dictionary* node = as_dict(resolve_object(doc, root));
    if (!node) return;
    // A direct root has no id, so it is not recorded as entered.
    const ObjectId* id = root->is(ObjectKind::Reference) ? &std::get<ObjectId>(root->value) : nullptr;
    enter(*node, id);
    while (!stack.empty()) {
      Object kid = std::move(stack.back());
      stack.pop_back();
      visit(kid);
    }
  }
};

}  // namespace

std::vector<ObjectId> pages_in_tree_order(Document& doc) {
  Walk walk{doc};
  walk.run();
  return std::move(walk.pages);
}

std::vector<ObjectId> orphaned_pages(const Document& doc) {
  std::vector<ObjectId> found;
  for (ObjectId id : object_ids(doc)) {
    const Object* o = object_by_id(doc, id);
    const Dictionary* d = as_dict(o);
    auto type = d ? as_name(d->find("Type")) : std::nullopt;
    if (type && *type == "Page") found.push_back(id);
  }
  return found;
}

}  // namespace quirelle
