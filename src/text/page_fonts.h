#pragma once

// The fonts a content stream can select, loaded when a Tf first names one.
// Pages that share one resource dictionary of thousands of fonts then cost
// only the fonts they show text in. Lookups give what the full map of
// load_page_fonts (or load_resource_fonts) would hold under the name.

#include <string_view>
#include <vector>

#include "document/document.h"
#include "text/font_record.h"

namespace quirelle {

struct LazyFonts {
  const Document* doc = nullptr;
  FontCache* cache = nullptr;
  // Font resource dictionaries, nearest first: the page's own, then its
  // ancestors'. The first that defines a name as a dictionary wins.
  std::vector<const Dictionary*> font_dicts;
  PageFontMap selected;  // names looked up so far; null for unknown ones
};

// A page's fonts, inherited ones included.
LazyFonts page_fonts(const Document& doc, ObjectId page, FontCache* cache = nullptr);
// The fonts of a resources dictionary (a Form XObject's).
LazyFonts resource_fonts(const Document& doc, const Dictionary& resources, FontCache* cache = nullptr);

// The font named `name`, or null when no dictionary defines it.
const FontRecord* select_font(LazyFonts& fonts, std::string_view name);

}  // namespace quirelle
