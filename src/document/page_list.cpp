#include "document/page_list.h"

#include <algorithm>
#include <optional>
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

const Dictionary* tree_root(const Document& doc) {
  const Dictionary* catalog = catalog_dict(doc);
  const Dictionary* node = catalog ? dict_entry(doc, *catalog, "Pages") : nullptr;
  std::unordered_set<const Dictionary*> climbed;
  while (node && has_entry(doc, *node, "Parent") && climbed.insert(node).second) {
    const Dictionary* parent = dict_entry(doc, *node, "Parent");
    if (!parent) break;
    node = parent;
  }
  return node;
}

// Object numbers no object uses, ascending from past the largest one; when
// the largest is the last number there is, the gaps from 1 up.
class UnusedNumbers {
 public:
  explicit UnusedNumbers(const Document& doc) : used_(object_ids(doc)) {
    if (!used_.empty()) next_ = used_.back().number == UINT32_MAX ? 1 : used_.back().number + 1;
    wrapped_ = next_ <= (used_.empty() ? 0 : used_.back().number);
  }

  std::optional<uint32_t> take() {
    for (;;) {
      if (next_ == 0) {  // past the last number: the gaps below are left
        if (wrapped_) return std::nullopt;
        wrapped_ = true;
        next_ = 1;
        seen_ = 0;
      }
      while (seen_ < used_.size() && used_[seen_].number < next_) ++seen_;
      if (seen_ < used_.size() && used_[seen_].number == next_) {
        ++next_;
        continue;
      }
      return next_++;
    }
  }

 private:
  std::vector<ObjectId> used_;  // ascending
  size_t seen_ = 0;             // used_[..seen_] lie below next_
  uint32_t next_ = 1;
  bool wrapped_ = false;
};

struct Walk {
  Document& doc;
  std::vector<ObjectId> pages;
  // Nodes and Kids arrays by address, direct ones included: a direct node
  // can sit inside the very array it names as its Kids.
  std::unordered_set<const void*> entered;
  std::vector<Object> stack;  // kids still to visit, the next on top
  std::optional<UnusedNumbers> unused;

  void adopt(const Object& direct_page) {
    if (!unused) unused.emplace(doc);
    auto number = unused->take();
    if (!number) return;
    ObjectId id{*number, 0};
    doc.objects.emplace(object_key(id), direct_page);
    pages.push_back(id);
  }

  // Pushes the kids of an intermediate node; false when it is a page.
  bool enter(const Dictionary& node) {
    const Array* kids = array_entry(doc, node, "Kids");
    if (!kids) {
      auto type = as_name(resolved_entry(doc, node, "Type"));
      return type && *type == "Pages";
    }
    if (!entered.insert(&node).second || !entered.insert(kids).second) return true;  // met again
    for (size_t i = kids->items.size(); i-- > 0;) stack.push_back(kids->items[i]);
    return true;
  }

  void visit(const Object& kid) {
    const Dictionary* node = as_dict(resolve_object(doc, &kid));
    if (!node || enter(*node)) return;  // streams, numbers and missing objects are no pages
    if (kid.is(ObjectKind::Reference))
      pages.push_back(std::get<ObjectId>(kid.value));
    else
      adopt(kid);
  }

  void run() {
    const Dictionary* root = tree_root(doc);
    if (!root) return;
    enter(*root);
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
    const Dictionary* d = as_dict(object_by_id(doc, id));
    auto type = d ? as_name(d->find("Type")) : std::nullopt;
    if (type && *type == "Page") found.push_back(id);
  }
  return found;
}

}  // namespace quirelle
