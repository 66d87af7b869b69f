/*
 * Lists each page's font resources for a report, reading only dictionary entries. extract_fonts
 * walks the pages in order and fills one entry per font of each readable font map. font_descriptor
 * supplies the descriptor that shows whether a program is embedded, falling back to a Type0 font's
 * first descendant. Output stops at max_report_entries.
 */
#include "text/font_report.h"

#include "document/access.h"
#include "document/page_access.h"
#include "document/report_limits.h"
#include "document/utf8.h"

namespace quirelle {
namespace {

std::string name_text(const Object* o) {
  auto name = as_name(o);
  return name ? utf8_with_replacement(*name) : std::string();
}

}  // namespace

const Dictionary* font_descriptor(const Document& doc, const Dictionary& font) {
  if (const Dictionary* own = dict_entry(doc, font, "FontDescriptor")) return own;
  const Array* descendants = array_entry(doc, font, "DescendantFonts");
  if (!descendants || descendants->items.empty()) return nullptr;
  const Dictionary* first = as_dict(resolve_object(doc, &descendants->items[0]));
  return first ? dict_entry(doc, *first, "FontDescriptor") : nullptr;
}

std::vector<FontReportEntry> extract_fonts(const Document& doc) {
  std::vector<FontReportEntry> report;
  const auto& pages = page_list(doc);
  // The bound is checked both here and in the inner loop, so a page with many fonts cannot push
  // past it.
  for (size_t i = 0; i < pages.size() && report.size() < max_report_entries; ++i) {
    auto fonts = page_font_dicts(doc, pages[i]);
    // Pages whose fonts cannot be read add no entries but do not stop the report.
    if (!fonts.ok()) continue;
    for (const auto& [name, font] : *fonts.value) {  // sorted by name
      if (report.size() == max_report_entries) break;
      FontReportEntry entry;
      entry.page = uint32_t(i + 1);
      entry.name = utf8_with_replacement(name);
      entry.subtype = name_text(font->find("Subtype"));
      entry.base_font = name_text(font->find("BaseFont"));
      auto encoding = as_name(font->find("Encoding"));
      // Any Encoding that is not a name reads as custom.
      entry.encoding = encoding ? utf8_with_replacement(*encoding) : "custom";
      const Dictionary* descriptor = font_descriptor(doc, *font);
      entry.embedded = descriptor && (descriptor->contains("FontFile") || descriptor->contains("FontFile2") ||
                                      descriptor->contains("FontFile3"));
      entry.has_tounicode = font->contains("ToUnicode");
      report.push_back(std::move(entry));
    }
  }
  return report;
}

}  // namespace quirelle
