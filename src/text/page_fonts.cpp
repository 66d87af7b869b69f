/*
 * Gathers the Font dictionaries a content stream may select from, nearest first, and loads a font
 * only when a name is first asked for. page_fonts takes the page's own dictionary, then each
 * listed ancestor's Resources; select_font searches them in that order and remembers every answer
 * in `selected`.
 */
#include "text/page_fonts.h"

#include "document/access.h"
#include "document/page_access.h"
#include "text/font_loader.h"

namespace quirelle {
namespace {

// Null resources or no Font entry adds nothing, so pages without fonts get an empty search list.
void add_font_dict(const Document& doc, const Dictionary* resources, LazyFonts& fonts) {
  if (!resources) return;
  if (const Dictionary* font_dict = dict_entry(doc, *resources, "Font")) fonts.font_dicts.push_back(font_dict);
}

}  // namespace

LazyFonts page_fonts(const Document& doc, ObjectId page, FontCache* cache) {
  LazyFonts fonts{&doc, cache, {}, {}};
  const PageResources resources = page_resource_dicts(doc, page);
  add_font_dict(doc, resources.own, fonts);
  for (ObjectId ancestor : resources.ancestors_with_resources)
    if (const Dictionary* node = dict_by_id(doc, ancestor))
      add_font_dict(doc, dict_entry(doc, *node, "Resources"), fonts);
  return fonts;
}

LazyFonts resource_fonts(const Document& doc, const Dictionary& resources, FontCache* cache) {
  LazyFonts fonts{&doc, cache, {}, {}};
  add_font_dict(doc, &resources, fonts);
  return fonts;
}

const FontRecord* select_font(LazyFonts& fonts, std::string_view name) {
  auto known = fonts.selected.find(name);
  if (known != fonts.selected.end()) return known->second.get();
  std::shared_ptr<const FontRecord> record;
  for (const Dictionary* font_dict : fonts.font_dicts) {
    // A name bound to something other than a dictionary is skipped, letting a farther dictionary
    // define it.
    const Dictionary* font = as_dict(resolve_object(*fonts.doc, font_dict->find(name)));
    if (!font) continue;
    record = cached_font(*fonts.doc, *font, fonts.cache);
    break;
  }
  // Misses are stored as null too, so a repeated Tf of an unknown name never rescans the
  // dictionaries.
  return fonts.selected.emplace(std::string(name), std::move(record)).first->second.get();
}

}  // namespace quirelle
