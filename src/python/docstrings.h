/*
 * Constant docstrings for the Python module and the methods of its Pdf object. Each is one C
 * string literal built from adjacent pieces that the compiler joins. The four open signatures
 * repeat the same parameters and defaults as separate text, so an edit to one does not reach the
 * others.
 */
#pragma once
// Docstrings of the Python surface. Each starts with its text signature and
// a "--" line, from which the interpreter derives __text_signature__.

namespace quirelle::python::doc {

inline constexpr const char* pdf_open =
    "open(path, mode=\"section\", images=True, toc=True, ocr=\"auto\", lang=\"eng\", tags=True)\n--\n\n"
    "Open a PDF from a filesystem path.\n"
    "\n"
    "`mode` chooses the `to_html()` structure: `\"section\"` (default) makes logical\n"
    "sections first-order \u2014 each heading becomes a nested `<section id=\"sec-\u2026\">` and\n"
    "page info is dropped; `\"page\"` wraps each page in `<section data-page>`.\n"
    "`images=False` replaces embedded raster images in `to_html()` with a\n"
    "`<image N>` placeholder (keeping captions and figure anchors) instead of\n"
    "inlining their base64 bytes \u2014 handy for compact, text-only LLM input.\n"
    "`toc=False` omits the auto table-of-contents `<nav>` from `to_html()` (heading\n"
    "anchors are still emitted, so links and `section()` keep working).\n"
    "`ocr` reads scanned pages with Tesseract: `\"auto\"` (default) a page with no\n"
    "text whose images cover most of it, `\"always\"` every page with images (its\n"
    "own text wins where both are), `\"off\"` none. `lang` names the Tesseract\n"
    "languages, joined by \"+\" (default `\"eng\"`); a language whose data is not\n"
    "installed raises ValueError naming the package to install.\n"
    "`tags=False` ignores the document's own structure tree (tagged PDF): headings,\n"
    "lists and the title are then found from the layout alone, as for untagged files.";

// Module-level twin of pdf_open: it has the same signature line and a shorter text.
inline constexpr const char* module_open =
    "open(path, mode=\"section\", images=True, toc=True, ocr=\"auto\", lang=\"eng\", tags=True)\n--\n\n"
    "Open a PDF from a filesystem path \u2014 `quirelle.open(\"file.pdf\")`. A module-level\n"
    "shorthand for `Pdf.open(...)`. `mode` selects the `to_html()` structure\n"
    "(`\"section\"` default / `\"page\"`); `images=False` emits `<image N>` placeholders\n"
    "instead of inline base64 images; `toc=False` omits the table-of-contents nav;\n"
    "`ocr` (`\"auto\"` default / `\"always\"` / `\"off\"`) and `lang` (default `\"eng\"`)\n"
    "read scanned pages with Tesseract; `tags=False` ignores the structure tree of a\n"
    "tagged PDF and uses the layout alone.";

// Points back to open for the flags instead of restating them; only the first parameter, data,
// differs from open's path.
inline constexpr const char* pdf_from_bytes =
    "from_bytes(data, mode=\"section\", images=True, toc=True, ocr=\"auto\", lang=\"eng\", tags=True)\n--\n\n"
    "Open a PDF from raw bytes. See `open` for the `mode`/`images`/`toc`/`ocr`/`lang`/`tags` flags.";

inline constexpr const char* module_from_bytes =
    "from_bytes(data, mode=\"section\", images=True, toc=True, ocr=\"auto\", lang=\"eng\", tags=True)\n--\n\n"
    "Open a PDF from raw bytes \u2014 `quirelle.from_bytes(data)`. Shorthand for\n"
    "`Pdf.from_bytes(...)`. See `open` for the `mode`/`images`/`toc`/`ocr`/`lang`/`tags` flags.";

// $self marks the bound parameter, which inspect.signature leaves out of the signature it reports.
inline constexpr const char* page_count = "page_count($self)\n--\n\nNumber of pages.";

// method_extract_text returns the string from the text layer's extract_text unchanged.
inline constexpr const char* extract_text =
    "extract_text($self)\n--\n\n"
    "Extract plain text from all pages (concatenated, page order).\n"
    "\n"
    "Prefers our own ToUnicode-aware content-stream extractor (it handles CID fonts\n"
    "and diacritics) and falls back per page to the PDF library's built-in extractor\n"
    "when ours yields little, so simply encoded documents never regress.";

// The dict keys are the ones set in method_extract_images: page, index, width, height,
// color_space, format, data, filters, decode_parms, bits_per_component, components, palette and
// palette_components.
inline constexpr const char* extract_images =
    "extract_images($self)\n--\n\nExtract images from all pages (list of dicts incl. raw bytes).";

// Each dict carries page, name, subtype, base_font, encoding, embedded and has_tounicode.
inline constexpr const char* extract_fonts =
    "extract_fonts($self)\n--\n\nExtract per-page font info (list of dicts).";

// Each dict carries page, n_rows, n_cols and cells, which is a list of rows of cell strings.
inline constexpr const char* extract_tables =
    "extract_tables($self)\n--\n\nExtract tables from all pages (list of dicts with cell grids).";

// kind is "uri" whenever the link has a uri, and "internal" otherwise.
inline constexpr const char* extract_links =
    "extract_links($self)\n--\n\n"
    "Extract hyperlinks from all pages. Each dict:\n"
    "{page, rect:[x0,y0,x1,y1], kind:\"uri\"|\"internal\",\n"
    " uri:str|None, dest_page:int|None, dest_name:str|None}.";

// The bare * makes vector_figures keyword-only.
inline constexpr const char* to_html =
    "to_html($self, *, vector_figures=True)\n--\n\n"
    "Convert the PDF to thin, AI-ready HTML (per-page sections, headings,\n"
    "bold/italic, lists, tables, monospace; inline images added separately).\n"
    "`vector_figures=False` leaves the inline `<svg>` of vector drawings out: each\n"
    "figure keeps its `<figure>` with its caption and its labels as text \u2014 handy\n"
    "when the HTML feeds a language model that cannot look at the drawing.\n"
    "\n"
    "The conversion (which internally renders pages in parallel) runs with the GIL\n"
    "released, so converting many PDFs across Python threads scales across cores.";

// The tuple order matches the tuples that toc_to_python builds.
inline constexpr const char* toc =
    "toc($self)\n--\n\n"
    "Document outline: a list of `(level, title, page, anchor_id)` per heading, in\n"
    "reading order. `level` 1 is the title, 2 a section, 3 a subsection, \u2026 . The\n"
    "`anchor_id` matches an `id=` in `to_html()` (link with `#anchor_id`).";

// None stands for the empty optional that method_section returns.
inline constexpr const char* section =
    "section($self, name, *, vector_figures=True)\n--\n\n"
    "HTML of a single section: the heading matching `name` (its `sec-\u2026` slug, an id\n"
    "prefix, or a case-insensitive title substring) plus its content up to the next\n"
    "same-or-higher heading. `vector_figures=False` keeps figures' captions and\n"
    "labels without their `<svg>`, as in `to_html()`.\n"
    "E.g. `section(\"abstract\")`. None if no match.";

// The leading underscore marks the method private by Python convention only; it stays callable.
inline constexpr const char* mine_text =
    "_mine_text($self)\n--\n\nDiagnostic: force our ToUnicode extractor for all pages (eval only).";

// The 4-tuple order matches what method_dbg_spans packs when with_y is false.
inline constexpr const char* dbg_spans =
    "_dbg_spans($self, page)\n--\n\nDiagnostic: raw spans (text, x, width, size) for a 1-indexed page.";

// y sits third, as in the 5-tuple that method_dbg_spans packs.
inline constexpr const char* dbg_spans_xy =
    "_dbg_spans_xy($self, page)\n--\n\n"
    "Diagnostic: spans with y for a 1-indexed page (text, x, y, width, size).";

// Returns the text layer's debug_page string for that page.
inline constexpr const char* debug_page =
    "debug_page($self, page)\n--\n\nDiagnostic for one 1-indexed page.";

// A page number with no page raises ValueError "no page N".
inline constexpr const char* extract_page_text =
    "extract_page_text($self, page)\n--\n\nExtract text from a single 1-indexed page (hybrid).";

}  // namespace quirelle::python::doc
