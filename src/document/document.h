#pragma once
// A loaded document: the object table, the trailer and the page list, all
// immutable after loading and safe to read from any number of threads.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document/object.h"
#include "document/object_resolver.h"
#include "document/outcome.h"

namespace quirelle {

class ObjectStore;

// Whether pages are read from their images by OCR, and in which languages
// (Tesseract's names joined by "+", such as "eng+deu"). Set when the file
// is opened; the text walk reads it.
enum class OcrMode { off, automatic, always };
struct OcrOptions {
  OcrMode mode = OcrMode::off;
  std::string languages = "eng";
};

struct Document {
  // Objects held outright, keyed by object_key(id): all of them for a file
  // qpdf loaded, and documents built in memory. They win over the store.
  std::unordered_map<uint64_t, Object> objects;
  Dictionary trailer;
  std::vector<ObjectId> pages;  // page n is pages[n - 1]
  // The objects of a file we parse ourselves, parsed on first use. It keeps
  // the file bytes alive, since strings and stream data point into them.
  std::shared_ptr<const ObjectStore> store;
  OcrOptions ocr;
};

// Loads a document from the complete file bytes. Recovery of damaged files
// is on; nothing is ever printed. No password is given, so an encrypted file
// opens only when its user password is empty. The bytes are copied.
Outcome<Document> reader_load(std::string_view bytes);
// The same, keeping `bytes` themselves alive for the document's life
// instead of a copy.
Outcome<Document> reader_load(std::shared_ptr<const std::string> bytes);

// Page numbers start at 1; page_list(doc)[n - 1] is page n.
const std::vector<ObjectId>& page_list(const Document& doc);
// The id of page n, or null when n is not a page number of the document.
const ObjectId* page_id(const Document& doc, uint32_t page_number);


const Object* object_by_id(const Document& doc, ObjectId id);
// Object `number` as a scan of the file finds it (the last definition the
// file writes), for an object whose cross-reference entry is lost or
// leads elsewhere; null when the scan finds none or the document was not
// read by our own parser.
const Object* scanned_object(const Document& doc, uint32_t number);
const Dictionary* dict_by_id(const Document& doc, ObjectId id);
const Object* dict_lookup(const Dictionary& dict, std::string_view key);
const Object* follow_reference(const Document& doc, const Object& object);
const Dictionary* catalog_dict(const Document& doc);
// Every object id of the document, in ascending order.
std::vector<ObjectId> object_ids(const Document& doc);

}  // namespace quirelle
