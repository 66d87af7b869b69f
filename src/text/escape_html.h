#pragma once
// Escaping of document text for HTML. It sits with the text utilities so
// that every layer that writes HTML (page, tables, images and figures,
// document assembly) reaches it without depending on a layer above it.

#include <string>
#include <string_view>

namespace quirelle {

// Replaces & < > and " by entity references; every text taken from the
// document passes through here before it enters the HTML. Apostrophes stay.
std::string escape_html(std::string_view text);

}  // namespace quirelle
