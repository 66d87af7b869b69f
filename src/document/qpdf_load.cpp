// The only file that drives qpdf, which loads encrypted files and gives a
// second opinion on files our own loader finds no pages in. It loads the
// file once, converts every object into the immutable model and then drops
// qpdf entirely, so no qpdf object is ever reachable from a worker thread.
// The page list is read from the model, never through qpdf's recursive page
// walk.

#include <algorithm>
#include <optional>
#include <set>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFLogger.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "document/document.h"
#include "document/page_list.h"
#include "document/qpdf_decoders.h"
#include "document/qpdf_load.h"
#include "document/stream_filters.h"
#include "document/trailer_recovery.h"

namespace quirelle {
namespace {

// Direct objects nested deeper than this become null; qpdf bounds parsing
// depth as well, this keeps our own recursion bounded whatever it allows.
constexpr int max_direct_nesting = 256;

Object convert(QPDFObjectHandle h, int depth);

Dictionary convert_dictionary(QPDFObjectHandle h, int depth) {
  Dictionary dict;
  for (auto& [key, value] : h.getDictAsMap()) {
    // A direct null is the same as no entry; a reference stays even when
    // its object is missing, since the key's presence can matter.
    if (!value.isIndirect() && value.isNull()) continue;
    // qpdf keeps the leading solidus of names
    dict.entries.emplace_back(key.size() > 0 && key[0] == '/' ? key.substr(1) : key,
                              convert(value, depth + 1));
  }
  return dict;
}

Object convert_stream(QPDFObjectHandle h, int depth) {
  Dictionary dict = convert_dictionary(h.getDict(), depth);
  std::string data;
  try {
    // Raw means still filtered; decryption has already been applied.
    auto buffer = h.getRawStreamData();
    data.assign(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
  } catch (const std::exception&) {
    // A stream whose data cannot be read keeps its dictionary.
  }
  return make_stream(std::move(dict), std::move(data));
}

Object convert(QPDFObjectHandle h, int depth) {
  if (depth > max_direct_nesting) return make_null();
  if (depth > 0 && h.isIndirect()) {
    auto og = h.getObjGen();
    return make_reference(ObjectId{uint32_t(og.getObj()), uint16_t(og.getGen())});
  }
  switch (h.getTypeCode()) {
    case ::ot_boolean: return Object{h.getBoolValue()};
    case ::ot_integer: return make_integer(h.getIntValue());
    case ::ot_real: return make_real(float(h.getNumericValue()));
    case ::ot_name: {
      std::string name = h.getName();
      return make_name(name.size() > 0 && name[0] == '/' ? name.substr(1) : name);
    }
    case ::ot_string: return make_string(h.getStringValue());
    case ::ot_array: {
      std::vector<Object> items;
      int n = h.getArrayNItems();
      items.reserve(size_t(n));
      for (int i = 0; i < n; ++i) items.push_back(convert(h.getArrayItem(i), depth + 1));
      return make_array(std::move(items));
    }
    case ::ot_dictionary: return make_dictionary(convert_dictionary(h, depth));
    case ::ot_stream: return convert_stream(h, depth);
    default: return make_null();
  }
}

ObjectId id_of(QPDFObjGen og) { return ObjectId{uint32_t(og.getObj()), uint16_t(og.getGen())}; }

std::shared_ptr<QPDFLogger> silent_logger() {
  auto logger = QPDFLogger::create();
  logger->setInfo(logger->discard());
  logger->setWarn(logger->discard());
  logger->setError(logger->discard());
  return logger;
}

// Reading an object of a damaged file can make qpdf rebuild its cross-
// reference table, after which some objects read differently. The page
// tree is read first, in tree order, as every reader of a document starts;
// With its own stack, a visited set and a bound on the nodes read, since the
// tree is untrusted and direct nodes, which have no id to remember, can
// loop or fan out without end.
void read_page_tree_first(QPDF& pdf) {
  constexpr size_t max_nodes_read = size_t(1) << 20;
  try {
    std::vector<QPDFObjectHandle> open{pdf.getRoot().getKey("/Pages")};
    std::set<QPDFObjGen> seen;
    for (size_t read = 0; !open.empty() && read < max_nodes_read; ++read) {
      QPDFObjectHandle node = open.back();
      open.pop_back();
      if (!node.isDictionary() || (node.isIndirect() && !seen.insert(node.getObjGen()).second)) continue;
      QPDFObjectHandle kids = node.getKey("/Kids");
      if (!kids.isArray()) continue;
      for (int i = kids.getArrayNItems(); i-- > 0;) open.push_back(kids.getArrayItem(i));
    }
  } catch (const std::exception&) {
  }
}

void collect_objects(QPDF& pdf, Document& doc) {
  std::map<QPDFObjGen, QPDFXRefEntry> xref;
  try {
    xref = pdf.getXRefTable();
  } catch (const std::exception&) {
    return;
  }
  doc.objects.reserve(xref.size());
  // Object streams refused by the decode bound; their other objects are not
  // asked for, each would only be refused again.
  std::set<int> refused_streams;
  for (auto& [og, entry] : xref) {
    const bool compressed = entry.getType() == 2;
    if (compressed && refused_streams.count(entry.getObjStreamNumber())) continue;
    const size_t refused_before = qpdf_decodes_refused();
    try {
      QPDFObjectHandle h = pdf.getObjectByObjGen(og);
      if (!h.isNull()) doc.objects.emplace(object_key(id_of(og)), convert(h, 0));  // free or missing: absent
    } catch (const std::exception&) {
      // An object that qpdf cannot read is absent; the rest still loads.
    }
    if (compressed && qpdf_decodes_refused() != refused_before) refused_streams.insert(entry.getObjStreamNumber());
  }
}

Outcome<Document> load_once(std::string_view bytes) {
  try {
    QPDF pdf;
    pdf.setLogger(silent_logger());
    pdf.setSuppressWarnings(true);
    pdf.setAttemptRecovery(true);
    pdf.processMemoryFile("document", bytes.data(), bytes.size());
    Document doc;
    read_page_tree_first(pdf);
    collect_objects(pdf, doc);
    try {
      doc.trailer = convert_dictionary(pdf.getTrailer(), 0);
      finish_dictionary(doc.trailer);
    } catch (const std::exception&) {
    }
    // When the page tree is lost (its root unreadable even after recovery),
    // the page objects usually survive.
    doc.pages = pages_in_tree_order(doc);
    if (doc.pages.empty()) doc.pages = orphaned_pages(doc);
    return Outcome<Document>::success(std::move(doc));
  } catch (const std::exception& e) {
    return Outcome<Document>::failure(e.what());
  }
}

// Some damaged files keep their Root only in a cross-reference stream
// dictionary that recovery cannot use, so recovery finds no trailer. A
// trailer naming the last Root reference of the file lets it finish.
Outcome<Document> load_with_recovered_trailer(std::string_view bytes, Outcome<Document> failed) {
  if (failed.error.find("trailer dictionary") == std::string::npos) return failed;
  auto root = last_root_reference(bytes);
  if (!root) return failed;
  std::string patched(bytes);
  patched += "\ntrailer\n<< /Root ";
  patched.append(root->number).append(" ").append(root->generation).append(" R >>\n");
  auto retried = load_once(patched);
  return retried.ok() ? std::move(retried) : std::move(failed);
}

}  // namespace

Outcome<Document> qpdf_load(std::string_view bytes) {
  use_bounded_qpdf_decoders();
  const size_t refused_before = qpdf_decodes_refused();
  auto loaded = load_once(bytes);
  if (!loaded.ok()) loaded = load_with_recovered_trailer(bytes, std::move(loaded));
  // A file whose pages sit in data over the decode bound is refused rather
  // than shown as an empty document.
  if (loaded.ok() && loaded.value->pages.empty() && qpdf_decodes_refused() != refused_before)
    return Outcome<Document>::failure(std::string(output_limit_error) + " while loading");
  return loaded;
}

}  // namespace quirelle
