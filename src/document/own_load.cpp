/*
 * Builds a Document from the raw file bytes. The cross-reference data is read once, with its file
 * positions shifted by any bytes before the header. A recovery scan replaces it when its trailer
 * names neither Root nor Encrypt. An encrypted file yields no document; otherwise the object store
 * takes the bytes and the entries, and the page list is walked at once.
 */
#include "document/own_load.h"

#include <algorithm>

#include "document/cross_reference.h"
#include "document/object_store.h"
#include "document/page_list.h"
#include "document/recovery_scan.h"

namespace quirelle {
namespace {

// The table as written, positions made absolute; or else the one rebuilt
// from the objects themselves.
CrossReference object_table(std::string_view file) {
  const size_t header = header_offset(file);
  if (auto xref = read_cross_reference(file, header)) {
    for (auto& [number, e] : xref->entries)
      if (e.kind == XrefEntry::Kind::in_file) e.position += header;
    if (xref->trailer.find("Root") || xref->trailer.find("Encrypt")) return std::move(*xref);
  }
  RecoveredTable recovered = scan_for_objects(file);
  XrefList entries(recovered.entries.begin(), recovered.entries.end());
  // The scan's entries are sorted by object number, ascending, before the store receives them.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return CrossReference{std::move(entries), std::move(recovered.trailer)};
}

}  // namespace

size_t header_offset(std::string_view bytes) {
  size_t at = bytes.substr(0, 1024).find("%PDF-");
  return at == std::string_view::npos ? 0 : at;
}

std::optional<Document> own_load(std::shared_ptr<const std::string> bytes) {
  CrossReference table = object_table(*bytes);
  if (table.trailer.find("Encrypt")) return std::nullopt;
  Document doc;
  doc.trailer = std::move(table.trailer);
  doc.store = std::make_shared<const ObjectStore>(std::move(bytes), table.entries);
  doc.pages = pages_in_tree_order(doc);
  return doc;
}

}  // namespace quirelle
