// libFuzzer target for the loader alone: open, the page list, every object
// of the table resolved, every stream decoded, every page's content joined.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "document/access.h"
#include "document/page_access.h"
#include "document/stream_filters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quirelle;
  auto loaded = reader_load(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!loaded.ok()) return 0;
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
  return 0;
}
