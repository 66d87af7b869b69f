#include "document/structure_tree.h"

#include <optional>
#include <string_view>
#include <unordered_set>

#include "document/access.h"

namespace quirelle {
namespace {

struct NamedRole {
  std::string_view name;
  StructureRole role;
};

// The standard structure types of ISO 32000-1 and -2. Those the HTML does
// not tell apart are `other`, but they are still standard: the role map is
// not followed from them.
constexpr NamedRole standard_types[] = {
    {"P", StructureRole::paragraph},     {"H", StructureRole::heading},
    {"H1", StructureRole::heading_1},    {"H2", StructureRole::heading_2},
    {"H3", StructureRole::heading_3},    {"H4", StructureRole::heading_4},
    {"H5", StructureRole::heading_5},    {"H6", StructureRole::heading_6},
    {"L", StructureRole::list},          {"LI", StructureRole::list_item},
    {"Lbl", StructureRole::label},       {"LBody", StructureRole::list_body},
    {"Table", StructureRole::table},     {"TR", StructureRole::table_row},
    {"TH", StructureRole::table_header}, {"TD", StructureRole::table_cell},
    {"Title", StructureRole::title},     {"Code", StructureRole::code},
    {"Caption", StructureRole::caption}, {"Figure", StructureRole::figure},
    {"Formula", StructureRole::figure},  {"Sect", StructureRole::section},
    {"Part", StructureRole::section},    {"Art", StructureRole::section},
    {"Artifact", StructureRole::artifact}, {"TOC", StructureRole::toc},
    {"TOCI", StructureRole::toc},        {"Note", StructureRole::note},
    {"FENote", StructureRole::note},     {"Document", StructureRole::other},
    {"DocumentFragment", StructureRole::other}, {"Div", StructureRole::other},
    {"BlockQuote", StructureRole::other}, {"Index", StructureRole::other},
    {"NonStruct", StructureRole::other}, {"Private", StructureRole::other},
    {"Span", StructureRole::other},      {"Quote", StructureRole::other},
    {"Reference", StructureRole::other}, {"BibEntry", StructureRole::other},
    {"Link", StructureRole::other},      {"Annot", StructureRole::other},
    {"Ruby", StructureRole::other},      {"Warichu", StructureRole::other},
    {"Form", StructureRole::other},      {"THead", StructureRole::other},
    {"TBody", StructureRole::other},     {"TFoot", StructureRole::other},
    {"Em", StructureRole::other},        {"Strong", StructureRole::other},
    {"Sub", StructureRole::other},       {"Aside", StructureRole::other},
};

std::optional<StructureRole> known_type(std::string_view type) {
  for (const NamedRole& entry : standard_types)
    if (entry.name == type) return entry.role;
  return std::nullopt;
}

// A type through the role map: producers name their own types ("Heading 1",
// "Footnote") and map them, possibly in several steps, to standard ones.
StructureRole mapped_role(const Document& doc, const Dictionary* role_map, std::string_view type) {
  for (int hop = 0; hop <= max_role_map_hops; ++hop) {
    if (const auto role = known_type(type)) return *role;
    if (!role_map) break;
    const auto next = as_name(resolved_entry(doc, *role_map, type));
    if (!next || *next == type) break;
    type = *next;
  }
  return StructureRole::other;
}

// One kid still to visit, with what it inherits from its element.
struct PendingKid {
  const Object* kid;
  uint32_t parent;   // the element it belongs to
  uint32_t page;     // object number of the page content it is in; 0 unknown
  uint32_t depth;    // of the element it would make
};

std::optional<uint32_t> page_of(const Dictionary& dict) {
  const Object* pg = dict.find("Pg");
  if (!pg || pg->kind() != ObjectKind::Reference) return std::nullopt;
  return std::get<ObjectId>(pg->value).number;
}

class TreeReader {
 public:
  TreeReader(const Document& doc, const Dictionary* role_map) : doc_(doc), role_map_(role_map) {}

  StructureTree read(const Dictionary& root) {
    push_kids(resolved_entry(doc_, root, "K"), no_structure_element, 0, 0);
    size_t visits = 0;
    while (!pending_.empty() && visits++ < max_structure_visits) {
      const PendingKid next = pending_.back();
      pending_.pop_back();
      visit(next);
    }
    read_parent_tree(root, visits);
    return std::move(tree_);
  }

 private:
  const Document& doc_;
  const Dictionary* role_map_;
  StructureTree tree_;
  std::vector<PendingKid> pending_;      // a stack: the next kid to visit is last
  std::unordered_set<uint64_t> entered_;  // referenced objects already visited
  std::unordered_map<uint64_t, uint32_t> element_of_;  // element index by object key

  // The ParentTree gives, for each page with StructParents, the element of
  // each MCID: it names the owners of marked content whose elements say
  // no page (no Pg of their own or above). What the kids said stays.
  void read_parent_tree(const Dictionary& root, size_t& visits) {
    const Dictionary* parent_tree = dict_entry(doc_, root, "ParentTree");
    if (!parent_tree || element_of_.empty()) return;
    std::unordered_map<int64_t, uint32_t> page_by_key;
    for (const ObjectId& page : page_list(doc_))
      if (const Dictionary* dict = dict_by_id(doc_, page))
        if (const auto key = as_integer(resolved_entry(doc_, *dict, "StructParents"))) page_by_key[*key] = page.number;
    if (page_by_key.empty()) return;
    std::vector<std::pair<const Dictionary*, uint32_t>> nodes{{parent_tree, 0}};
    std::unordered_set<const Dictionary*> seen{parent_tree};
    while (!nodes.empty() && visits++ < max_structure_visits) {
      const auto [node, depth] = nodes.back();
      nodes.pop_back();
      if (const Array* nums = array_entry(doc_, *node, "Nums"))
        for (size_t i = 0; i + 1 < nums->items.size(); i += 2) {
          const auto key = as_integer(&nums->items[i]);
          const auto page = key ? page_by_key.find(*key) : page_by_key.end();
          if (page != page_by_key.end()) own_by_mcid(page->second, resolve_object(doc_, &nums->items[i + 1]));
        }
      const Array* kids = depth < max_structure_depth ? array_entry(doc_, *node, "Kids") : nullptr;
      if (!kids) continue;
      for (const Object& kid : kids->items)
        if (const Dictionary* child = as_dict(resolve_object(doc_, &kid)); child && seen.insert(child).second)
          nodes.push_back({child, depth + 1});
    }
  }

  // A page's ParentTree entry: element i owns MCID i.
  void own_by_mcid(uint32_t page, const Object* entry) {
    const Array* elements = as_array(entry);
    if (!elements) return;
    for (size_t mcid = 0; mcid < elements->items.size() && mcid <= INT32_MAX; ++mcid) {
      const Object& element = elements->items[mcid];
      if (element.kind() != ObjectKind::Reference) continue;
      const auto it = element_of_.find(object_key(std::get<ObjectId>(element.value)));
      if (it != element_of_.end()) tree_.owners.try_emplace(marked_content_key(page, int32_t(mcid)), it->second);
    }
  }

  // Kids go on the stack last first, so that they are visited in order.
  void push_kids(const Object* k, uint32_t parent, uint32_t page, uint32_t depth) {
    if (!k) return;
    if (const Array* kids = as_array(k)) {
      for (size_t i = kids->items.size(); i-- > 0;) pending_.push_back({&kids->items[i], parent, page, depth});
      return;
    }
    pending_.push_back({k, parent, page, depth});
  }

  void own(uint32_t content, const Object* mcid, uint32_t element) {
    const auto id = as_integer(mcid);
    if (!id || *id < 0 || *id > INT32_MAX || content == 0 || element == no_structure_element) return;
    tree_.owners.try_emplace(marked_content_key(content, int32_t(*id)), element);
  }

  void visit(const PendingKid& pending) {
    const Object* kid = pending.kid;
    uint64_t key = 0;
    if (kid->kind() == ObjectKind::Reference) {
      key = object_key(std::get<ObjectId>(kid->value));
      if (!entered_.insert(key).second) return;
      kid = resolve_object(doc_, kid);
      if (!kid) return;
    }
    if (kid->kind() == ObjectKind::Integer) return own(pending.page, kid, pending.parent);
    const Dictionary* dict = as_dict(kid);
    if (!dict) return;
    const auto type = as_name(dict->find("Type"));
    if (type == "MCR") {
      // Marked content of a form names its stream; of a page, its page.
      const Object* stm = dict->find("Stm");
      const uint32_t content = stm && stm->kind() == ObjectKind::Reference
                                   ? std::get<ObjectId>(stm->value).number
                                   : page_of(*dict).value_or(pending.page);
      return own(content, resolved_entry(doc_, *dict, "MCID"), pending.parent);
    }
    if (type == "OBJR") return;  // an annotation or XObject: no text of ours
    const auto structure_type = as_name(resolved_entry(doc_, *dict, "S"));
    if (!structure_type || pending.depth >= max_structure_depth) return;
    const auto index = uint32_t(tree_.elements.size());
    tree_.elements.push_back({mapped_role(doc_, role_map_, *structure_type), pending.parent, pending.depth});
    if (key) element_of_.emplace(key, index);
    push_kids(resolved_entry(doc_, *dict, "K"), index, page_of(*dict).value_or(pending.page), pending.depth + 1);
  }
};

}  // namespace

StructureRole standard_role(std::string_view type) { return known_type(type).value_or(StructureRole::other); }

StructureTree read_structure_tree(const Document& doc) {
  const Dictionary* catalog = catalog_dict(doc);
  const Dictionary* root = catalog ? dict_entry(doc, *catalog, "StructTreeRoot") : nullptr;
  if (!root) return {};
  return TreeReader(doc, dict_entry(doc, *root, "RoleMap")).read(*root);
}

uint32_t marked_content_owner(const StructureTree& tree, uint32_t content_object, int32_t mcid) {
  if (mcid < 0) return no_structure_element;
  const auto it = tree.owners.find(marked_content_key(content_object, mcid));
  return it == tree.owners.end() ? no_structure_element : it->second;
}

}  // namespace quirelle
