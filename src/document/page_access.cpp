/*
 * Finds what a page draws with, climbing its Parent chain for inherited Resources and decoding and
 * joining the streams its Contents names. page_chain yields the page and then its ancestors,
 * nearest first, and both resource functions walk that order so nearer entries win. Content goes
 * from content_streams to joined_content, which asks a StreamCache for sizes already known and for
 * decoded text, so a stream named twice is decoded once.
 */
#include "document/page_access.h"

#include <algorithm>
#include <unordered_set>

#include "document/access.h"
#include "document/stream_filters.h"

namespace quirelle {
namespace {

// Page trees are shallow; the bound also ends a Parent cycle.
constexpr int max_page_tree_depth = 64;

// The page dictionary and its ancestors, nearest first.
std::vector<std::pair<ObjectId, const Dictionary*>> page_chain(const Document& doc, ObjectId page) {
  std::vector<std::pair<ObjectId, const Dictionary*>> chain;
  const Dictionary* node = dict_by_id(doc, page);
  ObjectId id = page;
  while (node && int(chain.size()) < max_page_tree_depth) {
    // A Parent that points back to any node already in the chain ends the climb, so a two-node
    // cycle yields just those two.
    if (std::any_of(chain.begin(), chain.end(), [&](const auto& c) { return c.first == id; })) break;
    chain.emplace_back(id, node);
    const Object* parent = node->find("Parent");
    if (!parent || !parent->is(ObjectKind::Reference)) break;
    id = std::get<ObjectId>(parent->value);
    node = dict_by_id(doc, id);
  }
  return chain;
}

}  // namespace

Outcome<FontDicts> page_font_dicts(const Document& doc, ObjectId page) {
  FontDicts fonts;
  // The views in seen refer to keys of the document's own font dictionaries.
  std::unordered_set<std::string_view> seen;
  bool any_resources = false;
  for (auto& [id, node] : page_chain(doc, page)) {
    const Dictionary* resources = dict_entry(doc, *node, "Resources");
    if (!resources) continue;
    any_resources = true;
    const Dictionary* font_dict = dict_entry(doc, *resources, "Font");
    if (!font_dict) continue;
    for (const auto& [name, value] : font_dict->entries) {
      const Dictionary* font = as_dict(resolve_object(doc, &value));
      if (!font) continue;
      // A nearer node's name hides an ancestor's. A value that does not resolve to a dictionary is
      // skipped without claiming the name, so an ancestor's usable definition can still win.
      if (seen.insert(name).second) fonts.emplace_back(name, font);
    }
  }
  // Resources without a Font entry give success with an empty list; only no Resources anywhere in
  // the chain fails.
  if (!any_resources) return Outcome<FontDicts>::failure("page has no resources");
  std::sort(fonts.begin(), fonts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return Outcome<FontDicts>::success(std::move(fonts));
}

PageResources page_resource_dicts(const Document& doc, ObjectId page) {
  PageResources result;
  auto chain = page_chain(doc, page);
  for (size_t i = 0; i < chain.size(); ++i) {
    const Dictionary* resources = dict_entry(doc, *chain[i].second, "Resources");
    if (!resources) continue;
    // Index 0 is the page itself; ancestors are recorded by id, nearest first.
    if (i == 0)
      result.own = resources;
    else
      result.ancestors_with_resources.push_back(chain[i].first);
  }
  return result;
}

namespace {

std::vector<const Stream*> content_streams(const Document& doc, const Dictionary& page) {
  const Object* contents = resolved_entry(doc, page, "Contents");
  std::vector<const Stream*> streams;
  // Contents may be one stream or an array; array items that do not resolve to a stream are
  // dropped.
  if (const Stream* s = as_stream(contents)) {
    streams.push_back(s);
  } else if (const Array* parts = as_array(contents)) {
    for (const auto& part : parts->items)
      if (const Stream* s = as_stream(resolve_object(doc, &part))) streams.push_back(s);
  }
  return streams;
}

// What the joined content of the streams decoded before already adds up
// to, line feeds between them included: a lower bound of the page's size.
size_t known_content_size(StreamCache& cache, const std::vector<const Stream*>& streams) {
  size_t total = 0, known = 0;
  for (const Stream* s : streams)
    if (auto size = known_decoded_size(cache, *s)) total += *size, ++known;
  // Example: known sizes of 100 and 200 with a third unknown give 100 + 200 + 1 separator = 301.
  return known > 1 ? total + known - 1 : total;
}

// Every part decoded (each distinct stream once) before any is copied, so
// that a page naming one huge stream many times fails without copying it.
Outcome<std::string> joined_content(const Document& doc, const std::vector<const Stream*>& streams,
                                    StreamCache& cache) {
  const auto too_large = Outcome<std::string>::failure(std::string(output_limit_error));
  if (known_content_size(cache, streams) > max_decoded_stream_bytes) return too_large;
  std::vector<std::shared_ptr<const std::string>> parts;
  std::string first_error;
  size_t total = 0;
  for (const Stream* s : streams) {
    const size_t separator = parts.empty() ? 0 : 1;
    auto known = known_decoded_size(cache, *s);
    // A size known from an earlier decoding is checked before cached_decoded_stream is called, so
    // an oversized part fails without being decoded.
    if (known && total + separator + *known > max_decoded_stream_bytes) return too_large;
    auto decoded = cached_decoded_stream(cache, doc, *s);
    if (!decoded.ok()) {
      if (first_error.empty()) first_error = decoded.error;
      continue;  // one bad part does not hide the others
    }
    // The separator counts only after the first kept part, matching the line feeds added when
    // joining.
    total += separator + (*decoded.value)->size();
    if (total > max_decoded_stream_bytes) return too_large;
    parts.push_back(std::move(*decoded.value));
  }
  // Fails, with the first error, only when every part failed; otherwise the good parts are joined.
  if (parts.empty()) return Outcome<std::string>::failure(first_error);
  std::string content;
  // total already includes the separators, so one reservation holds the whole content.
  content.reserve(total);
  for (const auto& part : parts) {
    if (&part != &parts.front()) content += '\n';
    content += *part;
  }
  return Outcome<std::string>::success(std::move(content));
}

}  // namespace

Outcome<std::string> page_content_bytes(const Document& doc, ObjectId page, StreamCache* cache) {
  const Dictionary* page_dict = dict_by_id(doc, page);
  if (!page_dict) return Outcome<std::string>::failure("page object is missing");
  const std::vector<const Stream*> streams = content_streams(doc, *page_dict);
  if (streams.empty()) return Outcome<std::string>::failure("page has no content stream");
  if (cache) return joined_content(doc, streams, *cache);
  StreamCache own;  // still one decoding per distinct stream of the page
  return joined_content(doc, streams, own);
}

}  // namespace quirelle
