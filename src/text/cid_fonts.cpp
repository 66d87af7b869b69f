/*
 * Fills the decoding and writing-direction fields of a Type0 font's record from its Encoding name
 * and from its first descendant CIDFont's CIDSystemInfo, its DW2 and, last of all, its embedded
 * program. record.tounicode must already be set, because a loaded map alone skips the embedded
 * read.
 */
#include "text/cid_fonts.h"

#include <cmath>

#include "document/access.h"
#include "text/embedded_cmap.h"

namespace quirelle {
namespace {

const Dictionary* descendant(const Document& doc, const Dictionary& font) {
  const Array* descendants = array_entry(doc, font, "DescendantFonts");
  // A missing descendant yields null: no collection from CIDSystemInfo, an advance of 1000 and no
  // embedded read.
  if (!descendants || descendants->items.empty()) return nullptr;
  return as_dict(resolve_object(doc, &descendants->items.front()));
}

CharacterCollection system_collection(const Document& doc, const Dictionary* cid_font) {
  const Dictionary* info = cid_font ? dict_entry(doc, *cid_font, "CIDSystemInfo") : nullptr;
  if (!info) return CharacterCollection::none;
  auto registry = as_string(resolved_entry(doc, *info, "Registry"));
  auto ordering = as_string(resolved_entry(doc, *info, "Ordering"));
  return registry && ordering ? collection_named(*registry, *ordering) : CharacterCollection::none;
}

// DW2 [v w1]: w1 is the vertical displacement, negative for glyphs that
// advance downward.
float vertical_advance(const Document& doc, const Dictionary* cid_font) {
  const Array* dw2 = cid_font ? array_entry(doc, *cid_font, "DW2") : nullptr;
  if (!dw2 || dw2->items.size() < 2) return 1000;
  const float w1 = number_of(resolve_object(doc, &dw2->items[1]));
  // DW2 [880 -1000] gives 1000; a positive or non-finite w1 falls back to 1000.
  return std::isfinite(w1) && w1 < 0 ? -w1 : 1000;
}

}  // namespace

void load_cid_decoding(const Document& doc, const Dictionary& font, FontRecord& record) {
  const Dictionary* cid_font = descendant(doc, font);
  // An Encoding that is not a name leaves cmap unset.
  if (auto encoding = as_name(resolved_entry(doc, font, "Encoding"))) record.cmap = predefined_cmap(*encoding);
  if (record.cmap && record.cmap->vertical) {
    record.vertical = true;
    record.vertical_advance = vertical_advance(doc, cid_font);
  }
  // The collection also keys the widths of fonts whose codes are characters.
  record.collection = system_collection(doc, cid_font);
  const bool character_codes = record.cmap && record.cmap->coding != CMapCoding::identity;
  // CIDSystemInfo wins; the CMap's own collection fills in only when it names none.
  if (character_codes && record.collection == CharacterCollection::none)
    record.collection = record.cmap->collection;
  // The embedded program is read only when there is no ToUnicode map, no character CMap and no
  // collection, and a descendant exists.
  if (record.tounicode || character_codes || record.collection != CharacterCollection::none || !cid_font) return;
  record.cid_text = embedded_cid_text(doc, *cid_font);
}

}  // namespace quirelle
