/*
 * Lookup functions over a Document. An id is looked up first in the in-memory `objects` map and
 * then in the lazily parsed store, and references are followed through the same two sources up to
 * max_reference_hops. Page numbers are 1-based indexes into doc.pages, the catalog is the
 * trailer's Root, and object_ids merges the ids of both sources into one sorted list without
 * duplicates.
 */
#include "document/document.h"

#include <algorithm>

#include "document/access.h"
#include "document/object_store.h"

namespace quirelle {
namespace {

// The emptiness test skips the hash lookup for documents whose objects are all in the store.
const Object* stored_object(const Document& doc, ObjectId id) {
  if (!doc.objects.empty())
    if (auto it = doc.objects.find(object_key(id)); it != doc.objects.end()) return &it->second;
  return doc.store ? doc.store->find(id) : nullptr;
}

}  // namespace

const std::vector<ObjectId>& page_list(const Document& doc) { return doc.pages; }

const ObjectId* page_id(const Document& doc, uint32_t page_number) {
  // Page 0 and any number past the count give null; with 3 pages, numbers 1..3 map to pages[0..2].
  if (page_number == 0 || page_number > doc.pages.size()) return nullptr;
  return &doc.pages[page_number - 1];
}

const Object* object_by_id(const Document& doc, ObjectId id) {
  const Object* o = stored_object(doc, id);
  // The result is never a reference: a stored reference is followed, and a broken or overlong
  // chain gives null.
  return o ? follow_reference(doc, *o) : nullptr;
}

const Object* scanned_object(const Document& doc, uint32_t number) {
  // A document held only in `objects` has no store, so it has no scan and gives null.
  const Object* o = doc.store ? doc.store->find_scanned(number) : nullptr;
  return o ? follow_reference(doc, *o) : nullptr;
}

const Dictionary* dict_by_id(const Document& doc, ObjectId id) {
  const Object* o = object_by_id(doc, id);
  // A stream counts as its dictionary, so callers read stream and plain dictionaries the same way.
  if (const Stream* s = as_stream(o)) return &s->dict;
  return as_dict(o);
}

const Object* dict_lookup(const Dictionary& dict, std::string_view key) { return dict.find(key); }

const Object* follow_reference(const Document& doc, const Object& object) {
  const Object* current = &object;
  // A direct object is returned as it is; each hop looks the target up again, and both a missing
  // target and more than max_reference_hops hops give null.
  for (int hop = 0; current->kind() == ObjectKind::Reference; ++hop) {
    if (hop >= max_reference_hops) return nullptr;
    current = stored_object(doc, std::get<ObjectId>(current->value));
    if (!current) return nullptr;
  }
  return current;
}

const Dictionary* catalog_dict(const Document& doc) { return dict_entry(doc, doc.trailer, "Root"); }

}  // namespace quirelle

namespace quirelle {

std::vector<ObjectId> object_ids(const Document& doc) {
  std::vector<ObjectId> ids = doc.store ? doc.store->ids() : std::vector<ObjectId>{};
  // Each map key is unpacked as number = key >> 16 and generation = key & 0xffff.
  for (const auto& [key, object] : doc.objects) ids.push_back(ObjectId{uint32_t(key >> 16), uint16_t(key & 0xffff)});
  std::sort(ids.begin(), ids.end(), [](ObjectId a, ObjectId b) { return object_key(a) < object_key(b); });
  // Sorting brings an id held both in the map and in the store next to its twin, so unique drops
  // the repeat.
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

}  // namespace quirelle
