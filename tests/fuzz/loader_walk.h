#pragma once
// Everything the loader can be asked for: the catalog, every object of the
// table resolved, every stream decoded, every page's resources and content.
// Shared by the loader's fuzz target and the replay of its regressions.

#include <string_view>

#include "document/access.h"
#include "document/page_access.h"
#include "document/stream_filters.h"

namespace quirelle::test {

inline void walk_loaded_document(std::string_view bytes) {
  auto loaded = reader_load(bytes);
  if (!loaded.ok()) return;
  const Document& doc = *loaded.value;
  catalog_dict(doc);
  for (ObjectId id : object_ids(doc)) {
    const Object* object = object_by_id(doc, id);
    if (const Stream* stream = as_stream(object)) decoded_stream(doc, *stream);
    if (const Dictionary* dict = as_dict(object))
      for (const auto& [key, value] : dict->entries) resolve_object(doc, &value);
    if (const Array* array = as_array(object))
      for (const auto& item : array->items) resolve_object(doc, &item);
  }
  for (ObjectId page : page_list(doc)) {
    page_content_bytes(doc, page);
    page_font_dicts(doc, page);
    page_resource_dicts(doc, page);
  }
}

}  // namespace quirelle::test
