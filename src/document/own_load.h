#pragma once
// Our own loader for unencrypted files: the cross-reference data (or, when it
// is broken, a scan of the file) read at open, objects parsed on first use.

#include <memory>
#include <optional>
#include <string>

#include "document/document.h"

namespace quirelle {

// Absent for an encrypted file, which is qpdf's to load. The document may
// lack a catalog or pages; the caller decides what then.
std::optional<Document> own_load(std::shared_ptr<const std::string> bytes);

// Where "%PDF-" starts within the first KiB, or 0 when it is not there.
size_t header_offset(std::string_view bytes);

}  // namespace quirelle
