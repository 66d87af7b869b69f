/*
 * Implements the Python methods of a PdfHandle. Some return C++ strings or rows for the binding
 * layer to convert; others build Python lists of dicts or tuples directly with the C API. Each new
 * reference is held by a Ref until it is handed to a container, and a failing C API call throws
 * PythonErrorSet. to_html, toc and section each run a full conversion of the document, and toc and
 * section then read the headings from the nav of that HTML.
 */
#include "python/pdf_methods.h"

#include "extract/table_report.h"
#include "html/document/convert_document.h"
#include "document/links.h"
#include "html/document/outline_queries.h"
#include "img/image_report.h"
#include "python/pdf_values.h"
#include "python/shared_values.h"
#include "text/debug_page.h"
#include "text/font_report.h"
#include "text/page_spans.h"
#include "text/page_text.h"

namespace quirelle::python {
namespace {

// Sets d[key] = value, taking over the new reference `value`.
void set_item(PyObject* d, const char* key, PyObject* value) {
  // PyDict_SetItemString does not steal the reference, so Ref drops ours on success and on failure
  // alike while the dict keeps its own.
  Ref owned(value);
  if (PyDict_SetItemString(d, key, owned.p) < 0) throw PythonErrorSet{};
}

PyObject* none() {
  // Callers hand the result to set_item or append, which release one reference, so None needs a
  // reference of its own.
  Py_INCREF(Py_None);
  return Py_None;
}

// An empty optional becomes None.
PyObject* optional_int(const std::optional<int64_t>& value) { return value ? to_int(*value) : none(); }

void append(PyObject* list, PyObject* item) {
  Ref owned(item);
  if (PyList_Append(list, owned.p) < 0) throw PythonErrorSet{};
}

std::string convert(const PdfHandle& pdf, bool with_toc, bool vector_figures = true) {
  // The braces fill ConversionSettings by position, so their order has to follow the declared
  // order of its fields.
  const ConversionSettings settings{pdf.mode == LayoutMode::Section, pdf.images, with_toc, pdf.tags, vector_figures};
  return convert_document(pdf.document, settings);
}

}  // namespace

std::string method_extract_text(const PdfHandle& pdf) { return extract_text(pdf.document); }

std::string method_mine_text(const PdfHandle& pdf) { return mine_text(pdf.document); }

std::string method_extract_page_text(const PdfHandle& pdf, uint32_t page) {
  // The id only proves that the page exists; hybrid_page_text takes the page number itself.
  if (!page_id(pdf.document, page)) throw ValueError("no page " + std::to_string(page));
  return hybrid_page_text(pdf.document, page);
}

std::string method_debug_page(const PdfHandle& pdf, uint32_t page) {
  const ObjectId* id = page_id(pdf.document, page);
  if (!id) throw ValueError("no page " + std::to_string(page));
  return debug_page(pdf.document, *id);
}

PyObject* method_dbg_spans(const PdfHandle& pdf, uint32_t page, bool with_y) {
  const ObjectId* id = page_id(pdf.document, page);
  if (!id) throw ValueError("no page");
  Ref list(check(PyList_New(0)));
  for (const Span& span : page_spans(pdf.document, *id)) {
    Ref text(to_str(span.text)), x(to_float(span.x)), width(to_float(span.width)), size(to_float(span.size));
    // with_y chooses the 5-tuple (text, x, y, width, size) over the 4-tuple without y.
    if (with_y) {
      Ref y(to_float(span.y));
      // PyTuple_Pack adds its own references, so the Refs still release theirs at the end of each
      // iteration.
      append(list.p, check(PyTuple_Pack(5, text.p, x.p, y.p, width.p, size.p)));
    } else {
      append(list.p, check(PyTuple_Pack(4, text.p, x.p, width.p, size.p)));
    }
  }
  return list.release();
}
PyObject* method_extract_images(const PdfHandle& pdf) {
  Ref list(check(PyList_New(0)));
  SharedValues shared;
  // One DecodedStreamValues is passed to pdf_value for every image in this call.
  DecodedStreamValues streams;
  for (const auto& image : extract_images(pdf.document)) {
    Ref d(check(PyDict_New()));
    set_item(d.p, "page", to_int(image.page));
    set_item(d.p, "index", to_int(image.index));
    set_item(d.p, "width", to_int(image.width));
    set_item(d.p, "height", to_int(image.height));
    set_item(d.p, "color_space", image.color_space ? to_str(*image.color_space) : none());
    set_item(d.p, "format", to_str(image.format));
    set_item(d.p, "data", shared_bytes(shared, image.data));
    Ref filters(check(PyList_New(0))), parms(check(PyList_New(0)));
    // filters and decode_parms are read at the same index, one parameter entry per filter.
    for (size_t i = 0; i < image.filters.size(); ++i) {
      append(filters.p, shared_str(shared, image.filters[i]));
      append(parms.p, pdf_value(pdf.document, image.decode_parms[i], streams));
    }
    set_item(d.p, "filters", filters.release());
    set_item(d.p, "decode_parms", parms.release());
    set_item(d.p, "bits_per_component", optional_int(image.bits_per_component));
    set_item(d.p, "components", optional_int(image.components));
    // A missing palette becomes None rather than empty bytes.
    set_item(d.p, "palette", image.palette ? shared_bytes(shared, *image.palette) : none());
    set_item(d.p, "palette_components", optional_int(image.palette_components));
    append(list.p, d.release());
  }
  return list.release();
}

PyObject* method_extract_fonts(const PdfHandle& pdf) {
  Ref list(check(PyList_New(0)));
  SharedValues shared;
  for (const auto& font : extract_fonts(pdf.document)) {
    Ref d(check(PyDict_New()));
    set_item(d.p, "page", to_int(font.page));
    set_item(d.p, "name", shared_str(shared, font.name));
    set_item(d.p, "subtype", shared_str(shared, font.subtype));
    set_item(d.p, "base_font", shared_str(shared, font.base_font));
    set_item(d.p, "encoding", shared_str(shared, font.encoding));
    set_item(d.p, "embedded", to_bool(font.embedded));
    set_item(d.p, "has_tounicode", to_bool(font.has_tounicode));
    append(list.p, d.release());
  }
  return list.release();
}
PyObject* method_extract_tables(const PdfHandle& pdf) {
  Ref list(check(PyList_New(0)));
  for (const auto& table : extract_tables(pdf.document)) {
    Ref d(check(PyDict_New()));
    set_item(d.p, "page", to_int(table.page));
    set_item(d.p, "n_rows", to_int((long long)table.n_rows));
    set_item(d.p, "n_cols", to_int((long long)table.n_cols));
    Ref rows(check(PyList_New(0)));
    for (const auto& row : table.cells) {
      Ref cells(check(PyList_New(0)));
      for (const auto& cell : row) append(cells.p, to_str(cell));
      append(rows.p, cells.release());
    }
    set_item(d.p, "cells", rows.release());
    append(list.p, d.release());
  }
  return list.release();
}
PyObject* method_extract_links(const PdfHandle& pdf) {
  Ref list(check(PyList_New(0)));
  SharedValues shared;
  for (const auto& link : collect_links(pdf.document)) {
    Ref d(check(PyDict_New()));
    set_item(d.p, "page", to_int(link.page));
    Ref rect(check(PyList_New(0)));
    for (float v : link.rect) append(rect.p, to_float(v));
    set_item(d.p, "rect", rect.release());
    // A link with a uri counts as "uri" even when it also has a destination page.
    set_item(d.p, "kind", shared_str(shared, link.uri ? "uri" : "internal"));
    set_item(d.p, "uri", link.uri ? shared_str(shared, *link.uri) : none());
    set_item(d.p, "dest_page", link.dest_page ? to_int(*link.dest_page) : none());
    set_item(d.p, "dest_name", link.dest_name ? shared_str(shared, *link.dest_name) : none());
    append(list.p, d.release());
  }
  return list.release();
}
std::string method_to_html(const PdfHandle& pdf, bool with_toc, bool vector_figures) {
  return convert(pdf, with_toc, vector_figures);
}

std::vector<TocRow> method_toc(const PdfHandle& pdf) {
  std::vector<TocRow> rows;
  // The conversion always includes the table of contents, whatever the handle's toc setting,
  // because parse_toc_nav reads the headings from the nav; vector figures keep their default.
  for (OutlineEntry& entry : parse_toc_nav(convert(pdf, true)))
    rows.push_back({entry.level, std::move(entry.title), entry.page, std::move(entry.anchor_id)});
  return rows;
}

std::optional<std::string> method_section(const PdfHandle& pdf, const std::string& name,
                                          bool vector_figures) {
  // One conversion serves both steps: find_section searches the same HTML whose nav it was given.
  const std::string html = convert(pdf, true, vector_figures);
  return find_section(html, parse_toc_nav(html), name);
}

PyObject* toc_to_python(const std::vector<TocRow>& rows) {
  Ref list(check(PyList_New(0)));
  for (const auto& row : rows) {
    Ref level(to_int(row.level)), title(to_str(row.title)), page(to_int(row.page)),
        anchor(to_str(row.anchor_id));
    // The tuples are (level, title, page, anchor_id); PyList_Append keeps its own reference and
    // the Refs drop theirs.
    Ref tuple(check(PyTuple_Pack(4, level.p, title.p, page.p, anchor.p)));
    if (PyList_Append(list.p, tuple.p) < 0) throw PythonErrorSet{};
  }
  return list.release();
}

}  // namespace quirelle::python
