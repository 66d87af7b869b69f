/*
 * Reads named destinations and Link annotations, resolving each target to a 1-based page number
 * through a map from page object key to page number. for_each_named_destination walks the
 * catalog's Dests dictionary and then the Names/Dests tree, and name_map,
 * collect_named_destinations and destinations_by_name each fold its pairs into a different result.
 * resolve_destination accepts an explicit array or a dictionary with D, and reads a top coordinate
 * only for the FitH, FitBH and XYZ forms. collect_links goes page by page through Annots and keeps
 * Link annotations with a URI action or a resolvable GoTo or GoToR target.
 */
#include "document/links.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

#include "document/access.h"
#include "document/report_limits.h"
#include "document/utf8.h"

namespace quirelle {
namespace {

// Name trees are a few levels deep; the bound ends any that are not.
constexpr int max_name_tree_depth = 64;

// Visits (key bytes, value) of the /Dests dictionary, then of the name tree
// under /Names /Dests, in stored order. Cycles in /Kids are cut at nodes
// already visited.
void for_each_named_destination(const Document& doc,
                                const std::function<void(std::string_view, const Object*)>& visit) {
  const Dictionary* catalog = catalog_dict(doc);
  if (!catalog) return;
  // Dests values are handed over unresolved; resolve_destination resolves them.
  if (const Dictionary* dests = dict_entry(doc, *catalog, "Dests"))
    for (const auto& [key, value] : dests->entries) visit(key, &value);
  const Dictionary* names = dict_entry(doc, *catalog, "Names");
  const Dictionary* root = names ? dict_entry(doc, *names, "Dests") : nullptr;
  if (!root) return;
  std::unordered_set<const Dictionary*> seen;
  std::function<void(const Dictionary&, int)> walk = [&](const Dictionary& node, int depth) {
    // The seen set stops cycles, and the depth bound stops very deep chains of distinct nodes.
    if (depth > max_name_tree_depth || !seen.insert(&node).second) return;
    // Only kids given as references are followed; a direct dictionary in Kids is skipped.
    if (const Array* kids = array_entry(doc, node, "Kids"))
      for (const auto& kid : kids->items)
        if (kid.is(ObjectKind::Reference))
          if (const Dictionary* child = as_dict(resolve_object(doc, &kid))) walk(*child, depth + 1);
    // Names holds key/value pairs: a trailing key with no value is dropped, and a key that is not
    // a string is skipped without shifting the pairing.
    if (const Array* pairs = array_entry(doc, node, "Names"))
      for (size_t i = 0; i + 1 < pairs->items.size(); i += 2)
        if (auto key = as_string(resolve_object(doc, &pairs->items[i]))) visit(*key, &pairs->items[i + 1]);
  };
  walk(*root, 0);
}

NameMap name_map(const Document& doc, const PageOfObject& pages) {
  NameMap names;
  for_each_named_destination(doc, [&](std::string_view key, const Object* value) {
    // Keys keep their raw bytes; a name seen twice keeps its later value, so a tree entry replaces
    // a Dests entry of the same name.
    if (auto dest = resolve_destination(doc, pages, value)) names[std::string(key)] = dest->page;
  });
  return names;
}

// Orders the corners so that `out` holds x0 y0 x1 y1 with x0 <= x1 and y0 <= y1; e.g. [100 50 20
// 80] becomes 20 50 100 80. Items that are not numbers read as 0, and the caller ensures at least
// four items.
void read_rect(const Document& doc, const Array& rect, float out[4]) {
  float v[4];
  for (int i = 0; i < 4; ++i) v[i] = number_of(resolve_object(doc, &rect.items[size_t(i)]));
  out[0] = std::min(v[0], v[2]), out[1] = std::min(v[1], v[3]);
  out[2] = std::max(v[0], v[2]), out[3] = std::max(v[1], v[3]);
}

// The record of one annotation, or nothing when it is not a usable link.
std::optional<LinkRecord> read_link(const Document& doc, const PageOfObject& pages, const NameMap& names,
                                    const Dictionary& annot) {
  // An absent Subtype also fails, since an empty optional never equals "Link".
  if (as_name(resolved_entry(doc, annot, "Subtype")) != "Link") return std::nullopt;
  const Array* rect = array_entry(doc, annot, "Rect");
  if (!rect || rect->items.size() < 4) return std::nullopt;
  LinkRecord record;
  read_rect(doc, *rect, record.rect);
  LinkDestination target;
  if (const Dictionary* action = dict_entry(doc, annot, "A")) {
    auto kind = as_name(resolved_entry(doc, *action, "S"));
    // A URI link returns at once with no page or name, even when the annotation also has a Dest.
    if (kind == "URI") {
      auto uri = as_string(resolved_entry(doc, *action, "URI"));
      if (!uri) return std::nullopt;
      record.uri = utf8_with_replacement(*uri);
      return record;
    }
    // Any other action kind gives no record.
    if (kind != "GoTo" && kind != "GoToR") return std::nullopt;
    target = resolve_link_target(doc, pages, names, action->find("D"));
  } else {
    // With no A entry, the annotation's own Dest is the target.
    target = resolve_link_target(doc, pages, names, annot.find("Dest"));
  }
  // A name missing from the name map still makes a record, with dest_name set and no dest_page.
  if (!target.dest_page && !target.dest_name) return std::nullopt;
  record.dest_page = target.dest_page;
  record.dest_name = std::move(target.dest_name);
  return record;
}

}  // namespace

PageOfObject page_of_object(const Document& doc) {
  PageOfObject map;
  const auto& pages = page_list(doc);
  for (size_t i = 0; i < pages.size(); ++i) map.emplace(object_key(pages[i]), uint32_t(i + 1));
  return map;
}

std::optional<ResolvedDestination> resolve_destination(const Document& doc, const PageOfObject& pages,
                                                       const Object* destination) {
  const Object* dest = resolve_object(doc, destination);
  // A dictionary destination is unwrapped through its D entry.
  if (const Dictionary* d = as_dict(dest)) dest = resolved_entry(doc, *d, "D");
  const Array* array = as_array(dest);
  // The first element must be a reference to a page object; a page given any other way, or a
  // reference to a non-page, gives nothing.
  if (!array || array->items.empty() || !array->items[0].is(ObjectKind::Reference)) return std::nullopt;
  auto page = pages.find(object_key(std::get<ObjectId>(array->items[0].value)));
  if (page == pages.end()) return std::nullopt;
  ResolvedDestination resolved{page->second, std::nullopt};
  if (array->items.size() < 2) return resolved;
  auto fit = as_name(resolve_object(doc, &array->items[1]));
  size_t n = array->items.size();
  // top is the third element for FitH and FitBH and the fourth for XYZ, as in [page /XYZ left top
  // zoom]; a null top reads as 0, and other fit types or short arrays leave it unset.
  if ((fit == "FitBH" || fit == "FitH") && n >= 3)
    resolved.top = number_of(resolve_object(doc, &array->items[2]));
  else if (fit == "XYZ" && n >= 4)
    resolved.top = number_of(resolve_object(doc, &array->items[3]));
  return resolved;
}

LinkDestination resolve_link_target(const Document& doc, const PageOfObject& pages, const NameMap& names,
                                    const Object* target) {
  const Object* t = resolve_object(doc, target);
  LinkDestination out;
  // An array target yields only a page, never a name.
  if (as_array(t)) {
    if (auto dest = resolve_destination(doc, pages, t)) out.dest_page = dest->page;
    return out;
  }
  // A name or string target is reported as UTF-8, and its raw bytes are looked up in `names` for
  // the page.
  auto bytes = as_name(t);
  if (!bytes) bytes = as_string(t);
  if (!bytes) return out;
  out.dest_name = utf8_with_replacement(*bytes);
  if (auto it = names.find(std::string(*bytes)); it != names.end()) out.dest_page = it->second;
  return out;
}

std::vector<NamedDestination> collect_named_destinations(const Document& doc) {
  PageOfObject pages = page_of_object(doc);
  std::vector<NamedDestination> out;
  for_each_named_destination(doc, [&](std::string_view key, const Object* value) {
    auto dest = resolve_destination(doc, pages, value);
    if (!dest) return;
    // top_present tells an absent top apart from a top of 0.
    out.push_back({utf8_with_replacement(key), dest->top.has_value(), dest->top.value_or(0), dest->page});
  });
  return out;
}

std::unordered_map<std::string, ResolvedDestination> destinations_by_name(const Document& doc,
                                                                           const PageOfObject& pages) {
  std::unordered_map<std::string, ResolvedDestination> out;
  for_each_named_destination(doc, [&](std::string_view key, const Object* value) {
    if (auto dest = resolve_destination(doc, pages, value)) out[std::string(key)] = *dest;
  });
  return out;
}

std::vector<LinkRecord> collect_links(const Document& doc) {
  PageOfObject pages = page_of_object(doc);
  NameMap names = name_map(doc, pages);
  std::vector<LinkRecord> out;
  const auto& page_ids = page_list(doc);
  // The bound is checked both per page and per annotation, so the output never exceeds
  // max_report_entries.
  for (size_t i = 0; i < page_ids.size() && out.size() < max_report_entries; ++i) {
    const Dictionary* page = dict_by_id(doc, page_ids[i]);
    const Array* annots = page ? array_entry(doc, *page, "Annots") : nullptr;
    if (!annots) continue;
    for (const auto& item : annots->items) {
      if (out.size() == max_report_entries) break;
      const Dictionary* annot = as_dict(resolve_object(doc, &item));
      if (!annot) continue;
      if (auto record = read_link(doc, pages, names, *annot)) {
        // Set here because read_link does not know which page the annotation is on.
        record->page = uint32_t(i + 1);
        out.push_back(std::move(*record));
      }
    }
  }
  return out;
}

}  // namespace quirelle
