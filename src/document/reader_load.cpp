// Which loader reads a file: ours for unencrypted files, qpdf for encrypted
// ones and as the second opinion when ours finds no catalog or no pages.

#include "document/access.h"
#include "document/object_store.h"
#include "document/own_load.h"
#include "document/page_list.h"
#include "document/qpdf_load.h"
#include "document/stream_filters.h"

namespace quirelle {

namespace {

std::optional<Document> own_load_guarded(const std::shared_ptr<const std::string>& bytes) {
  try {
    return own_load(bytes);
  } catch (const std::exception&) {
    return std::nullopt;  // out of memory on a crafted table: qpdf has its say
  }
}

}  // namespace

Outcome<Document> reader_load(std::shared_ptr<const std::string> bytes) {
  auto own = own_load_guarded(bytes);
  // Pages behind object streams over the decode budget: refused, rather
  // than shown as a document with pages missing. qpdf would only spend the
  // same time decoding them.
  if (own && own->store && own->store->refused_over_budget())
    return Outcome<Document>::failure(std::string(output_limit_error) + " while loading");
  if (own && catalog_dict(*own) && !own->pages.empty()) return Outcome<Document>::success(std::move(*own));
  auto second = qpdf_load(*bytes);
  if (!own || second.ok() || !catalog_dict(*own)) return second;
  // qpdf could not read it either: a catalog and pages we found still make
  // a document.
  own->pages = orphaned_pages(*own);
  if (own->pages.empty()) return second;
  return Outcome<Document>::success(std::move(*own));
}

Outcome<Document> reader_load(std::string_view bytes) {
  return reader_load(std::make_shared<const std::string>(bytes));
}

}  // namespace quirelle
