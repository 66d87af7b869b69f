#pragma once

// Turning font dictionaries into FontRecords. Loading never fails: whatever
// cannot be read leaves its field at the default.

#include "document/document.h"
#include "text/font_record.h"

namespace quirelle {

// A ToUnicode stream the object table does not hold is looked for by a scan
// of the file. With a cache, what fonts share (a ToUnicode map) is read once.
FontRecord load_font(const Document& doc, const Dictionary& font, FontCache* cache = nullptr);

// The font of `font`, taken from the cache when it was loaded before and
// stored there when not; without a cache, loaded afresh.
std::shared_ptr<const FontRecord> cached_font(const Document& doc, const Dictionary& font, FontCache* cache);

// The fonts of a page, inherited ones included; empty when the page's
// resources cannot be read.
// With a cache, a font dictionary met again is not loaded again.
PageFontMap load_page_fonts(const Document& doc, ObjectId page, FontCache* cache = nullptr);

// The fonts of a resources dictionary (a Form XObject's).
PageFontMap load_resource_fonts(const Document& doc, const Dictionary& resources, FontCache* cache = nullptr);

}  // namespace quirelle
