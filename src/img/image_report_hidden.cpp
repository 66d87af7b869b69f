/*
 * Reads the document's default optional content configuration once into a set of off group keys,
 * then answers whether a viewer would hide an XObject or an annotation. hidden_groups builds the
 * set from BaseState and the ON and OFF arrays. hidden_by_optional_content checks an OC entry that
 * is either a single group or a membership dictionary with a visibility policy. annotation_hidden
 * tests the Hidden and NoView flags.
 */
#include "img/image_report_hidden.h"

#include "document/access.h"

namespace quirelle {
namespace {

// A direct object has no object key, so it can never be listed as off.
std::optional<uint64_t> reference_key(const Object& object) {
  if (!object.is(ObjectKind::Reference)) return std::nullopt;
  return object_key(std::get<ObjectId>(object.value));
}

// A group is an indirect dictionary; one that is not a reference cannot be
// named off, so it counts as on.
bool group_on(const HiddenGroups& groups, const Object& group) {
  const auto key = reference_key(group);
  return !key || !groups.off.count(*key);
}

}  // namespace

// in_use turns true as soon as a default configuration exists, even one that lists nothing, so OC
// entries are checked from then on.
HiddenGroups hidden_groups(const Document& doc) {
  HiddenGroups groups;
  const Dictionary* catalog = catalog_dict(doc);
  const Dictionary* properties = catalog ? dict_entry(doc, *catalog, "OCProperties") : nullptr;
  const Dictionary* defaults = properties ? dict_entry(doc, *properties, "D") : nullptr;
  if (!defaults) return groups;
  groups.in_use = true;
  auto keys_of = [&](const Array* list) {
    std::unordered_set<uint64_t> keys;
    if (list)
      for (const Object& group : list->items)
        if (auto key = reference_key(group)) keys.insert(*key);
    return keys;
  };
  // With BaseState OFF, only groups listed in OCGs can be off, and those in ON stay on. Any other
  // BaseState uses the OFF list alone.
  if (as_name(resolved_entry(doc, *defaults, "BaseState")) == "OFF") {
    // Every group starts off; ON lists the exceptions.
    const auto on = keys_of(array_entry(doc, *defaults, "ON"));
    for (uint64_t key : keys_of(array_entry(doc, *properties, "OCGs")))
      if (!on.count(key)) groups.off.insert(key);
  } else {
    groups.off = keys_of(array_entry(doc, *defaults, "OFF"));
  }
  return groups;
}

bool hidden_by_optional_content(const Document& doc, const HiddenGroups& groups, const Dictionary& xobject) {
  const Object* entry = groups.in_use ? xobject.find("OC") : nullptr;
  if (!entry) return false;
  const Dictionary* content = as_dict(resolve_object(doc, entry));
  if (!content) return false;
  // A plain group decides by itself. Its reference in the OC entry is what is looked up, not the
  // resolved dictionary.
  if (as_name(resolved_entry(doc, *content, "Type")) != "OCMD") return !group_on(groups, *entry);
  const Object* members = content->find("OCGs");
  if (!members) return false;
  size_t on = 0, count = 0;
  if (const Array* list = as_array(resolve_object(doc, members))) {
    for (const Object& group : list->items) ++count, on += group_on(groups, group);
  } else {
    count = 1, on = group_on(groups, *members);
  }
  // A membership dictionary with no groups, or an empty group array, hides nothing.
  if (count == 0) return false;
  const auto policy = as_name(resolved_entry(doc, *content, "P"));
  // With 3 groups of which 2 are on: AllOn hides, AnyOff shows, AllOff hides (on is not 0), and
  // AnyOn shows. An unknown or missing policy acts as AnyOn.
  if (policy == "AllOn") return on != count;
  if (policy == "AnyOff") return on == count;
  if (policy == "AllOff") return on != 0;
  return on == 0;  // AnyOn
}

bool annotation_hidden(const Document& doc, const Dictionary& annotation) {
  // A missing or non-integer F counts as 0. F = 4 is shown, while F = 34 is hidden because bit 2
  // is set.
  const int64_t flags = as_integer(resolved_entry(doc, annotation, "F")).value_or(0);
  return (flags & (annotation_hidden_flag | annotation_no_view_flag)) != 0;
}

}  // namespace quirelle
