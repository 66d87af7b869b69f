#pragma once
// Loading through qpdf: every object converted into the model at once.

#include <string_view>

#include "document/document.h"

namespace quirelle {

Outcome<Document> qpdf_load(std::string_view bytes);

}  // namespace quirelle
