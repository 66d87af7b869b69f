/*
 * Walks every page in order and records each image it draws, with the image's stored bytes, its
 * filters and parameters, and what its colour space says about samples and palette. Two paths feed
 * the walk: the page content and each shown annotation appearance. In both, walk_operations acts
 * on three operators: Do (images, or Form XObjects walked through report_form), BI (inline
 * images), and gs (soft-mask groups). describe_image reads the dictionary, with read_colour_space
 * resolving names, Indexed bases and lookup tables. Stream, palette and inline-byte caches live
 * for the whole call, while the seen-sets and form budget are made fresh for each page. The report
 * stops at max_report_entries, and each page's work is charged to a WorkBudget.
 */
#include "img/image_report.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "document/access.h"
#include "document/content_operations.h"
#include "document/graphics_walk.h"
#include "document/page_access.h"
#include "document/report_limits.h"
#include "document/stream_cache.h"
#include "document/stream_filters.h"
#include "document/work_budget.h"
#include "document/xobjects.h"
#include "img/image_report_hidden.h"
#include "document/utf8.h"

namespace quirelle {
namespace {

// Inline images may abbreviate keys, filter names and device colour spaces.
constexpr std::pair<std::string_view, std::string_view> inline_keys[] = {
    {"BPC", "BitsPerComponent"}, {"CS", "ColorSpace"}, {"D", "Decode"}, {"DP", "DecodeParms"},
    {"F", "Filter"},             {"H", "Height"},     {"IM", "ImageMask"}, {"I", "Interpolate"},
    {"W", "Width"},              {"L", "Length"}};
// Only the filter names listed here are expanded, both for inline images and for XObjects; any
// other name passes through unchanged.
constexpr std::pair<std::string_view, std::string_view> filter_abbreviations[] = {
    {"AHx", "ASCIIHexDecode"}, {"A85", "ASCII85Decode"},  {"LZW", "LZWDecode"}, {"Fl", "FlateDecode"},
    {"RL", "RunLengthDecode"}, {"CCF", "CCITTFaxDecode"}, {"DCT", "DCTDecode"}};
// Kept apart from inline_keys because "I" means Indexed as a colour space but Interpolate as a
// key.
constexpr std::pair<std::string_view, std::string_view> colour_space_abbreviations[] = {
    {"G", "DeviceGray"}, {"RGB", "DeviceRGB"}, {"CMYK", "DeviceCMYK"}, {"I", "Indexed"}};

// Linear search, returning the name itself when it is not a short form: "Fl" gives "FlateDecode",
// while "FlateDecode" and unknown names come back as they are.
template <size_t N>
std::string_view expanded(std::string_view name, const std::pair<std::string_view, std::string_view> (&table)[N]) {
  for (const auto& [short_name, full_name] : table)
    if (name == short_name) return full_name;
  return name;
}


// No real image chains more filters; a longer Filter array is not a real
// file's, and the rest of it is left out.
constexpr size_t max_filters = 32;

// Fills filters and decode_parms in step, one parameter slot per filter, so index i of one always
// belongs to index i of the other.
void read_filters(const Document& doc, const Dictionary& image, ImageReportEntry& entry) {
  const Object* filter = resolved_entry(doc, image, "Filter");
  const Object* parms = resolved_entry(doc, image, "DecodeParms");
  const Array* parm_list = as_array(parms);
  auto add = [&](const Object* name_object, const Object* parm) {
    auto name = as_name(resolve_object(doc, name_object));
    // Returning before either push keeps the two vectors equal in length: a Filter item that is
    // not a name drops its parameters too, and nothing is added past 32.
    if (!name || entry.filters.size() == max_filters) return;
    entry.filters.push_back(utf8_with_replacement(expanded(*name, filter_abbreviations)));
    const Object* resolved = resolve_object(doc, parm);
    // Anything but a dictionary (a missing entry, null, a number) is stored as Null.
    entry.decode_parms.push_back(resolved && resolved->is(ObjectKind::Dictionary) ? *resolved : make_null());
  };
  // A lone filter's parameters may come wrapped in an array of one.
  if (as_name(filter)) add(filter, !parm_list ? parms : parm_list->items.empty() ? nullptr : &parm_list->items[0]);
  if (const Array* filters = as_array(filter))
    for (size_t i = 0; i < filters->items.size(); ++i)
      add(&filters->items[i], parm_list && i < parm_list->items.size() ? &parm_list->items[i] : nullptr);
}

// Each field stays empty when the space does not settle it; palette is shared with the
// PaletteCache.
struct ColourSpace {
  std::optional<std::string> name;
  std::optional<int64_t> components;
  std::shared_ptr<const std::string> palette;
  std::optional<int64_t> palette_components;
};

// Lookup tables read so far in the call: a table that every page names is
// decoded and kept once, however many images use it.
struct PaletteCache {
  // Keyed by stream and bound, because one stream cut at a different bound gives a different
  // table.
  std::map<std::pair<const Stream*, size_t>, std::shared_ptr<const std::string>> streams;
  // Keyed by the already truncated bytes, so equal string tables across the document share one
  // pointer.
  std::unordered_map<std::string, std::shared_ptr<const std::string>> tables;
};

// Colour spaces nest (an Indexed base, a resource name) only a level or two.
constexpr int max_colour_space_depth = 4;
// An Indexed lookup table holds at most 256 entries of at most 32 samples.
constexpr size_t max_palette_bytes = 256 * 32;

// resources is null for image XObjects, whose colour spaces are never resource names.
struct ColourSpaceReader {
  const Document& doc;
  PaletteCache& palettes;
  const Dictionary* resources;  // where an inline image's colour space names are defined
};

ColourSpace read_colour_space(const ColourSpaceReader& reader, const Object* space, int depth);

// Gives the samples per pixel each family implies. Indexed counts 1, because each sample is an
// index. ICCBased takes N from the profile, but only 1 to 4. DeviceN counts its colorant names.
// Pattern, unknown families, and array-only families reached through a bare name give nullopt.
std::optional<int64_t> family_components(const Document& doc, std::string_view family, const Array* array) {
  if (family == "DeviceGray" || family == "CalGray" || family == "Separation" || family == "Indexed") return 1;
  if (family == "DeviceRGB" || family == "CalRGB" || family == "Lab") return 3;
  if (family == "DeviceCMYK") return 4;
  if (!array || array->items.size() < 2) return std::nullopt;
  const Object* second = resolve_object(doc, &array->items[1]);
  if (family == "ICCBased")
    if (const Stream* profile = as_stream(second))
      if (auto n = as_integer(resolved_entry(doc, profile->dict, "N")); n && *n >= 1 && *n <= 4) return *n;
  if (family == "DeviceN")
    if (const Array* names = as_array(second); names && !names->items.empty()) return int64_t(names->items.size());
  return std::nullopt;
}

// Decodes a stream table once per stream and bound. A decode failure leaves the emplaced entry
// null, so later calls return nullptr without decoding again.
std::shared_ptr<const std::string> lookup_table(const ColourSpaceReader& reader, const Object* lookup, size_t bound) {
  std::string table;
  if (const Stream* stream = as_stream(lookup)) {
    auto [cached, inserted] = reader.palettes.streams.try_emplace({stream, bound});
    if (!inserted) return cached->second;
    auto decoded = decoded_stream(reader.doc, *stream);
    if (!decoded.ok()) return nullptr;
    table = std::move(*decoded.value);
    // A table longer than the bound is cut to it; a shorter one is kept as it is.
    table.resize(std::min(table.size(), bound));
    cached->second = std::make_shared<const std::string>(std::move(table));
    return cached->second;
  }
  auto text = as_string(lookup);
  if (!text) return nullptr;
  // A string lookup is cut before it is keyed, so strings that differ only past the bound share
  // one table.
  table = std::string(text->substr(0, bound));
  auto [cached, inserted] = reader.palettes.tables.try_emplace(table);
  if (inserted) cached->second = std::make_shared<const std::string>(std::move(table));
  return cached->second;
}

// Expects [/Indexed base hival lookup]. With fewer items, palette and palette_components stay
// unset.
void read_palette(const ColourSpaceReader& reader, const Array& indexed, int depth, ColourSpace& out) {
  if (indexed.items.size() < 4) return;
  const ColourSpace base = read_colour_space(reader, &indexed.items[1], depth + 1);
  out.palette_components = base.components;
  const auto high = as_integer(resolve_object(reader.doc, &indexed.items[2]));
  size_t bound = max_palette_bytes;
  // With a usable hival and a known base, the bound is (hival + 1) × components: hival 255 over
  // RGB gives 768 bytes. Otherwise the 8192-byte cap applies.
  if (high && *high >= 0 && *high < 256 && base.components) bound = size_t(*high + 1) * size_t(*base.components);
  out.palette = lookup_table(reader, resolve_object(reader.doc, &indexed.items[3]), bound);
}

// Resolves a colour space given as a name or an array. depth rises by one for each Indexed base or
// resource lookup, and past max_colour_space_depth an empty result is returned.
ColourSpace read_colour_space(const ColourSpaceReader& reader, const Object* space, int depth) {
  const Document& doc = reader.doc;
  ColourSpace out;
  space = resolve_object(doc, space);
  if (!space || depth > max_colour_space_depth) return out;
  if (auto name = as_name(space)) {
    const std::string_view family = expanded(*name, colour_space_abbreviations);
    out.name = utf8_with_replacement(family);
    out.components = family_components(doc, family, nullptr);
    // An inline image may name a colour space of the resources; the names
    // of device spaces are never looked up.
    const Dictionary* named = reader.resources ? dict_entry(doc, *reader.resources, "ColorSpace") : nullptr;
    // Known families already have a component count, so only names like "CS0" are looked up in the
    // resources. Pattern is never looked up.
    const Object* defined = named && !out.components && family != "Pattern" ? named->find(family) : nullptr;
    if (!defined) return out;
    // The definition is read without resources, so a name that maps to another name stops there
    // instead of chaining.
    return read_colour_space({doc, reader.palettes, nullptr}, defined, depth + 1);
  }
  const Array* array = as_array(space);
  // A non-array, or an empty array, leaves name and components unset.
  if (!array || array->items.empty()) return out;
  auto first = as_name(resolve_object(doc, &array->items[0]));
  if (!first) return out;
  const std::string_view family = expanded(*first, colour_space_abbreviations);
  out.name = utf8_with_replacement(family);
  out.components = family_components(doc, family, array);
  if (family == "Indexed") read_palette(reader, *array, depth, out);
  return out;
}

// `data` is left to the caller: it differs between XObjects and inline images.
ImageReportEntry describe_image(const ColourSpaceReader& reader, const Dictionary& image) {
  // Width and Height fall back to 0 when missing or not integers; format is derived from the
  // already expanded filter names.
  const Document& doc = reader.doc;
  ImageReportEntry entry;
  entry.width = as_integer(resolved_entry(doc, image, "Width")).value_or(0);
  entry.height = as_integer(resolved_entry(doc, image, "Height")).value_or(0);
  read_filters(doc, image, entry);
  entry.format = image_format(entry.filters);
  const Object* mask = resolved_entry(doc, image, "ImageMask");
  // Only a Boolean true counts. An image mask is 1 bit and 1 component, and its ColorSpace is not
  // read.
  if (mask && mask->is(ObjectKind::Boolean) && std::get<bool>(mask->value)) {
    entry.bits_per_component = 1;
    entry.components = 1;
    return entry;
  }
  entry.bits_per_component = as_integer(resolved_entry(doc, image, "BitsPerComponent"));
  ColourSpace space = read_colour_space(reader, resolved_entry(doc, image, "ColorSpace"), 0);
  entry.color_space = std::move(space.name);
  entry.components = space.components;
  entry.palette = std::move(space.palette);
  entry.palette_components = space.palette_components;
  return entry;
}

// What a page draws with: its own XObject names, then its ancestors' for
// names it lacks, and the resources that give inline images their colour
// spaces.
struct PageScope {
  XObjectMap xobjects;
  const Dictionary* resources = nullptr;
};

// Starts with the page's own XObject names and resources. emplace never overwrites, so an earlier
// entry in ancestors_with_resources wins over a later one for the same name. When the page has no
// Resources, the first ancestor that has them supplies the colour-space resources.
PageScope page_scope(const Document& doc, ObjectId page) {
  const PageResources found = page_resource_dicts(doc, page);
  PageScope scope;
  scope.resources = found.own;
  if (found.own) scope.xobjects = xobject_map(doc, *found.own);
  for (ObjectId ancestor : found.ancestors_with_resources) {
    const Dictionary* node = dict_by_id(doc, ancestor);
    const Dictionary* resources = node ? dict_entry(doc, *node, "Resources") : nullptr;
    if (!resources) continue;
    if (!scope.resources) scope.resources = resources;
    for (auto& [name, id] : xobject_map(doc, *resources)) scope.xobjects.emplace(name, id);
  }
  return scope;
}

// Inline image bytes by their content, kept once per call.
using InlineDataCache = std::unordered_map<std::string_view, std::shared_ptr<const std::string>>;

// Made for one page. report, palettes and inline_data are shared across pages, while forms and
// both seen-sets start empty on each page.
struct ReportWalk {
  const Document& doc;
  uint32_t page;
  std::vector<ImageReportEntry>& report;
  PaletteCache& palettes;
  InlineDataCache& inline_data;
  const HiddenGroups& hidden;
  FormVisits forms;
  // Keyed by object_key, so an image XObject drawn twice on a page, or from two forms, is reported
  // once for that page.
  std::unordered_set<uint64_t> xobjects_seen;
  // Inline images by their operands, which stay put while the walk keeps a
  // form's operations: a form drawn twice shows its inline images once.
  std::unordered_set<const Object*> inline_seen;
  // Numbers the page's entries from 0 in the order they are added.
  uint32_t index = 0;
};

// Past the cap, entries are dropped, and index advances only for an entry that is kept.
void add_entry(ReportWalk& walk, ImageReportEntry entry) {
  if (walk.report.size() >= max_report_entries) return;
  entry.page = walk.page;
  entry.index = walk.index++;
  walk.report.push_back(std::move(entry));
}

void walk_operations(ReportWalk& walk, const Operations& ops, const XObjectMap& xobjects,
                     const Dictionary* resources, int depth);

// A form's content, seen where `xobjects` and `resources` are: its own names
// win and the rest fall back to them. The report places nothing, so the CTM
// is not followed.
void report_form(ReportWalk& walk, const DrawnXObject& form, const XObjectMap& xobjects,
                 const Dictionary* resources, int depth) {
  // Passes the identity matrix because no placement is computed. The form's own resources win, and
  // without them the caller's resources apply, so nested names fall back outward.
  walk_form(walk.doc, walk.forms, form, identity_matrix, depth, [&](const DecodedForm& decoded, const Matrix&) {
    walk_operations(walk, decoded.ops, xobjects_inside(decoded, xobjects),
                    decoded.resources ? decoded.resources : resources, depth + 1);
  });
}

// A stream that `object` refers to; streams are always indirect.
std::optional<DrawnXObject> referenced_stream(const Document& doc, const Object* object) {
  // A direct object yields nothing, because DrawnXObject needs the reference's id.
  if (!object || !object->is(ObjectKind::Reference)) return std::nullopt;
  const ObjectId id = std::get<ObjectId>(object->value);
  const Stream* stream = as_stream(resolve_object(doc, object));
  if (!stream) return std::nullopt;
  return DrawnXObject{id, stream};
}

void draw_xobject(ReportWalk& walk, std::span<const Object> operands, const XObjectMap& xobjects,
                  const Dictionary* resources, int depth) {
  // Returns early when the Do operand does not name a stream in xobjects. Hidden optional content
  // stops images and forms alike, before any work is done.
  const auto drawn = drawn_xobject(walk.doc, operands, xobjects);
  if (!drawn) return;
  const Dictionary& dict = drawn->stream->dict;
  if (hidden_by_optional_content(walk.doc, walk.hidden, dict)) return;
  const auto subtype = as_name(resolved_entry(walk.doc, dict, "Subtype"));
  if (subtype == "Image") {
    // The seen check comes before describe_image, so a repeated image costs no colour-space or
    // palette reading.
    if (!walk.xobjects_seen.insert(object_key(drawn->id)).second) return;
    // An image XObject's colour space is never a resource name.
    ImageReportEntry entry = describe_image({walk.doc, walk.palettes, nullptr}, dict);
    // Borrows the still-encoded stream bytes from the document, with no copy.
    entry.data = Bytes::borrowed(drawn->stream->data.view());
    add_entry(walk, std::move(entry));
  } else if (subtype == "Form") {
    report_form(walk, *drawn, xobjects, resources, depth);
  }
}

// "gs" with a soft mask: the mask's group is drawn too, images and all.
void set_graphics_state(ReportWalk& walk, std::span<const Object> operands, const XObjectMap& xobjects,
                        const Dictionary* resources, int depth) {
  // Follows gs /Name through ExtGState, then the state's SMask dictionary, then its G group
  // stream. When any link is missing or is not the expected kind, nothing is walked.
  auto name = operands.empty() ? std::nullopt : as_name(&operands[0]);
  const Dictionary* states = name && resources ? dict_entry(walk.doc, *resources, "ExtGState") : nullptr;
  const Dictionary* state = states ? as_dict(resolve_object(walk.doc, states->find(*name))) : nullptr;
  const Dictionary* mask = state ? dict_entry(walk.doc, *state, "SMask") : nullptr;
  const auto group = mask ? referenced_stream(walk.doc, mask->find("G")) : std::nullopt;
  if (group) report_form(walk, *group, xobjects, resources, depth);
}

void inline_image(ReportWalk& walk, std::span<const Object> operands, const Dictionary* resources) {
  // Dedup uses the address of the parameter operand. The address is marked as seen before the kind
  // checks, so a malformed BI is skipped on later visits too.
  if (operands.size() < 2 || !walk.inline_seen.insert(&operands[0]).second) return;
  const Dictionary* params = as_dict(&operands[0]);
  auto data = as_string(&operands[1]);
  if (!params || !data) return;
  // Keys are expanded first so describe_image reads W, CS and the rest as full names. resources
  // lets CS name a colour space of the page or form.
  ImageReportEntry entry = describe_image({walk.doc, walk.palettes, resources}, with_full_keys(*params));
  auto kept = walk.inline_data.find(*data);
  if (kept == walk.inline_data.end()) {
    auto copy = std::make_shared<const std::string>(*data);
    // The key view points into the very string its entry owns, so it stays valid as long as the
    // entry does. Equal inline bytes on different pages then share one copy.
    kept = walk.inline_data.emplace(std::string_view(*copy), std::move(copy)).first;
  }
  entry.inline_data = kept->second;
  // The entry holds its own shared_ptr, so this view outlives the cache.
  entry.data = Bytes::borrowed(*entry.inline_data);
  add_entry(walk, std::move(entry));
}

void walk_operations(ReportWalk& walk, const Operations& ops, const XObjectMap& xobjects,
                     const Dictionary* resources, int depth) {
  // Only Do, BI and gs matter here. The cap is checked before each operation, so a full report
  // ends the walk early.
  for (const Operation& op : ops.ops) {
    if (walk.report.size() >= max_report_entries) return;
    if (op.op == ContentOperator::draw_xobject)
      draw_xobject(walk, ops.operands_of(op), xobjects, resources, depth);
    else if (op.op == ContentOperator::begin_inline_image)
      inline_image(walk, ops.operands_of(op), resources);
    else if (op.op == ContentOperator::set_graphics_state)
      set_graphics_state(walk, ops.operands_of(op), xobjects, resources, depth);
  }
}

// The normal appearance a viewer draws for each shown annotation: the
// stream itself, or the one its appearance state picks.
void walk_annotations(ReportWalk& walk, const Dictionary& page) {
  // Takes /AP /N, which is either a stream or a dictionary of states. With states, /AS picks one,
  // and without /AS nothing is drawn. The appearance is walked with no inherited XObject names or
  // resources, so only its own resources count.
  const Array* annotations = array_entry(walk.doc, page, "Annots");
  if (!annotations) return;
  for (const Object& item : annotations->items) {
    if (walk.report.size() >= max_report_entries) return;
    const Dictionary* annotation = as_dict(resolve_object(walk.doc, &item));
    if (!annotation || annotation_hidden(walk.doc, *annotation)) continue;
    const Dictionary* appearances = dict_entry(walk.doc, *annotation, "AP");
    const Object* normal = appearances ? appearances->find("N") : nullptr;
    if (const Dictionary* states = as_dict(resolve_object(walk.doc, normal))) {
      auto state = as_name(resolved_entry(walk.doc, *annotation, "AS"));
      normal = state ? states->find(*state) : nullptr;
    }
    const auto form = referenced_stream(walk.doc, normal);
    if (form && !hidden_by_optional_content(walk.doc, walk.hidden, form->stream->dict))
      report_form(walk, *form, XObjectMap{}, nullptr, 0);
  }
}

}  // namespace

// Each key is renamed by inline_keys and unknown keys are kept; values are copied over as they
// are.
Dictionary with_full_keys(const Dictionary& params) {
  Dictionary dict;
  for (const auto& [key, value] : params.entries) dict.entries.emplace_back(expanded(key, inline_keys), value);
  finish_parsed_dictionary(dict);
  return dict;
}

// Precedence, not position in the chain, decides: [/FlateDecode /DCTDecode] gives "jpeg". The
// names must be full ones, which read_filters already produces.
std::string image_format(const std::vector<std::string>& filters) {
  static constexpr std::pair<std::string_view, const char*> by_precedence[] = {
      {"DCTDecode", "jpeg"}, {"JPXDecode", "jpx"}, {"CCITTFaxDecode", "ccitt"}, {"JBIG2Decode", "jbig2"}};
  for (const auto& [filter, format] : by_precedence)
    if (std::find(filters.begin(), filters.end(), filter) != filters.end()) return format;
  return "raw";
}

// Page numbers in the report start at 1. Pages stop when the cap is reached or page_may_start
// refuses, and every page that starts is charged afterwards.
std::vector<ImageReportEntry> extract_images(const Document& doc) {
  std::vector<ImageReportEntry> report;
  const auto& pages = page_list(doc);
  StreamCache streams;
  PaletteCache palettes;
  InlineDataCache inline_data;
  const HiddenGroups hidden = hidden_groups(doc);
  WorkBudget budget(pages.size());
  for (size_t i = 0; i < pages.size() && report.size() < max_report_entries && page_may_start(budget, i); ++i) {
    ReportWalk walk{doc, uint32_t(i + 1), report, palettes, inline_data, hidden, {}, {}, {}, 0};
    PageWork work;
    // A page without readable content may still show annotations.
    if (auto content = page_content_bytes(doc, pages[i], &streams); content.ok()) {
      const Operations ops = decode_operations(*content.value);
      const PageScope scope = page_scope(doc, pages[i]);
      walk_operations(walk, ops, scope.xobjects, scope.resources, 0);
      work = {content.value->size(), ops.ops.size()};
    }
    if (const Dictionary* page = dict_by_id(doc, pages[i])) walk_annotations(walk, *page);
    // The bytes and operations spent on forms are the limits less what the page's FormVisits has
    // left.
    work.bytes += max_form_bytes - walk.forms.bytes_left;
    work.operations += max_form_operations - walk.forms.operations_left;
    charge_page(budget, i, work);
  }
  return report;
}

}  // namespace quirelle
