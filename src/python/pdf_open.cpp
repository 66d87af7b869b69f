// Open and from_bytes: mode first (before the file is touched), then the
// bytes, then the reader.

#include <cctype>

#include "document/read_file.h"
#include "document/stream_filters.h"
#include "ocr/ocr_engine.h"
#include "python/arguments.h"
#include "python/pdf_type.h"

namespace quirelle::python {
namespace {

struct OpenArguments {
  PyObject* first = nullptr;
  std::string mode_text = "section";
  LayoutMode mode = LayoutMode::Section;
  bool images = true;
  bool toc = true;
  std::string ocr_text = "auto";
  std::string languages = "eng";
  bool languages_given = false;
  bool tags = true;
};

LayoutMode parse_mode(const std::string& mode) {
  if (mode == "section") return LayoutMode::Section;
  if (mode == "page") return LayoutMode::Page;
  throw ValueError("invalid mode " + mode + ": expected \"section\" or \"page\"");
}

OpenArguments parse_open_arguments(const char* function, const char* first_name, PyObject* args,
                                   PyObject* kwargs) {
  static const char* path_keywords[] = {"path", "mode", "images", "toc", "ocr", "lang", "tags", nullptr};
  static const char* data_keywords[] = {"data", "mode", "images", "toc", "ocr", "lang", "tags", nullptr};
  const char** keywords = std::string_view(first_name) == "path" ? path_keywords : data_keywords;
  std::string format = std::string("O|OOOOOO:") + function;
  OpenArguments parsed;
  PyObject *mode = nullptr, *images = nullptr, *toc = nullptr, *ocr = nullptr, *lang = nullptr,
           *tags = nullptr;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, format.c_str(), const_cast<char**>(keywords),
                                   &parsed.first, &mode, &images, &toc, &ocr, &lang, &tags))
    throw PythonErrorSet{};
  if (mode) parsed.mode_text = str_argument(function, "mode", mode);
  if (ocr && ocr != Py_None) parsed.ocr_text = str_argument(function, "ocr", ocr);
  if (lang && lang != Py_None) {
    parsed.languages = str_argument(function, "lang", lang);
    parsed.languages_given = true;
  }
  parsed.images = bool_argument(function, "images", images, true);
  parsed.toc = bool_argument(function, "toc", toc, true);
  parsed.tags = bool_argument(function, "tags", tags, true);
  return parsed;
}

// The OCR setting, checked before the file is touched. A language asked
// for (or any under "always") whose data is missing is an error naming the
// package to install; under "auto" with the default language missing, OCR
// is quietly off and pages read as they would without it.
OcrOptions parse_ocr(const OpenArguments& a) {
  OcrOptions options;
  options.languages = a.languages;
  if (a.ocr_text == "auto") options.mode = OcrMode::automatic;
  else if (a.ocr_text == "always") options.mode = OcrMode::always;
  else if (a.ocr_text == "off") return options;
  else throw ValueError("invalid ocr " + a.ocr_text + ": expected \"auto\", \"always\" or \"off\"");
  for (char c : a.languages)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '+'))
      throw ValueError("invalid lang " + a.languages + ": expected Tesseract language names joined by +, such as \"eng+deu\"");
  const auto missing = missing_languages(a.languages);
  if (missing.empty()) return options;
  if (options.mode == OcrMode::automatic && !a.languages_given) {
    options.mode = OcrMode::off;
    return options;
  }
  std::string names, packages;
  for (const std::string& m : missing) {
    names += (names.empty() ? "" : ", ") + m;
    packages += " tesseract-ocr-" + m;
  }
  throw ValueError("OCR language data missing for " + names + ": install" + packages +
                   " (Debian) or put " + missing.front() +
                   ".traineddata in a folder named by the TESSDATA_PREFIX environment variable");
}

PyObject* make_pdf(PyObject* pdf_type, std::unique_ptr<PdfHandle> handle) {
  auto* alloc = reinterpret_cast<allocfunc>(PyType_GetSlot(reinterpret_cast<PyTypeObject*>(pdf_type), Py_tp_alloc));
  PyObject* self = check(alloc(reinterpret_cast<PyTypeObject*>(pdf_type), 0));
  reinterpret_cast<PdfObject*>(self)->handle = handle.release();
  return self;
}

// Why the reader refused the bytes, in words the user can act on; the
// reader's own text follows for whoever digs further.
std::string load_failure(std::string_view bytes, const std::string& detail) {
  if (bytes.empty()) return "empty file";
  if (detail.find(output_limit_error) != std::string::npos) return detail;
  // Only a file whose trailer asks for decryption gets as far as a password.
  if (detail.find("password") != std::string::npos) return "encrypted: needs a password (" + detail + ")";
  // The PDF standard lets a header start anywhere in the first KiB.
  if (bytes.substr(0, 1024).find("%PDF-") == std::string_view::npos) return "not a PDF file (" + detail + ")";
  return "damaged: no readable pages (" + detail + ")";
}

PyObject* load(PyObject* pdf_type, const OpenArguments& a, std::string bytes, const char* failure_prefix) {
  auto handle = std::make_unique<PdfHandle>();
  handle->mode = a.mode;
  handle->images = a.images;
  handle->toc = a.toc;
  handle->tags = a.tags;
  const OcrOptions ocr = parse_ocr(a);
  handle->file = std::make_shared<const std::string>(std::move(bytes));
  // Parsing touches no Python object: other threads run meanwhile, so a
  // batch on several threads loads its files at the same time.
  auto loaded = without_gil([&] { return reader_load(handle->file); });
  if (!loaded.ok()) throw ValueError(failure_prefix + load_failure(*handle->file, loaded.error));
  handle->document = std::move(*loaded.value);
  handle->document.ocr = ocr;
  return make_pdf(pdf_type, std::move(handle));
}

}  // namespace

PyObject* open_pdf(PyObject* pdf_type, const char* function, PyObject* args, PyObject* kwargs) {
  return guarded([&] {
    OpenArguments a = parse_open_arguments(function, "path", args, kwargs);
    std::string path = path_argument(function, a.first);
    a.mode = parse_mode(a.mode_text);  // before the file is touched
    parse_ocr(a);
    auto bytes = without_gil([&] { return read_file(path); });
    if (!bytes.ok()) throw ValueError("read failed: " + bytes.error);
    return load(pdf_type, a, std::move(*bytes.value), "open failed: ");
  });
}

PyObject* pdf_from_bytes(PyObject* pdf_type, const char* function, PyObject* args, PyObject* kwargs) {
  return guarded([&] {
    OpenArguments a = parse_open_arguments(function, "data", args, kwargs);
    std::string bytes = bytes_argument(function, "data", a.first);
    a.mode = parse_mode(a.mode_text);
    return load(pdf_type, a, std::move(bytes), "parse failed: ");
  });
}

}  // namespace quirelle::python
