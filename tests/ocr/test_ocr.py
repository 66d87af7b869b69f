"""Scanned pages read by Tesseract: which pages are read under each `ocr`
setting, the words as text, HTML and in place on turned pages, the layout
of a scanned page, and the errors for bad settings. tests/data/ocr-scan.pdf
is one page that is a Group 4 fax image of three printed lines, and
ocr-layout.pdf one of two columns, a bulleted list and a ruled table
(tests/data/make_ocr_scan.py)."""

import os
import re

import pytest

import quirelle
from pdf_writer import PdfWriter, pdf_string, ref

DATA = os.path.join(os.path.dirname(__file__), "..", "data")
SCAN = os.path.join(DATA, "ocr-scan.pdf")
LAYOUT = os.path.join(DATA, "ocr-layout.pdf")
TESSDATA = [os.environ.get("QUIRELLE_TESSDATA", ""), os.environ.get("TESSDATA_PREFIX", ""),
            "/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata",
            "/usr/share/tessdata", "/usr/local/share/tessdata"]
HAVE_ENGLISH = any(d and os.path.exists(os.path.join(d, "eng.traineddata")) for d in TESSDATA)
needs_english = pytest.mark.skipif(not HAVE_ENGLISH and os.environ.get("CI") != "true",
                                   reason="Tesseract's English data is not installed (tesseract-ocr-eng)")


def scan_image_stream():
    """The fixture's image: its dictionary entries and its Group 4 data."""
    with open(SCAN, "rb") as f:
        pdf = f.read()
    m = re.search(rb"<< /Length \d+ (/Type /XObject /Subtype /Image .*?) /Filter /CCITTFaxDecode >>\nstream\n",
                  pdf, re.S)
    length = int(re.search(rb"<< /Length (\d+)", pdf[m.start():]).group(1))
    return m.group(1).decode("latin-1"), pdf[m.end():m.end() + length]


def scan_with(content, media_box="0 0 612 792", fonts=""):
    """The fixture's image drawn by `content` on a page of its own."""
    entries, data = scan_image_stream()
    w = PdfWriter()
    catalog, pages = w.reserve(), w.reserve()
    image = w.add_stream(data, entries, filters="/CCITTFaxDecode")
    font = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    stream = w.add_stream(content)
    page = w.add("<< /Type /Page /Parent {} /MediaBox [{}] /Resources << /XObject << /Scan {} >> "
                 "/Font << /F1 {} >> >> /Contents {} >>".format(ref(pages), media_box, ref(image), ref(font),
                                                                ref(stream)))
    w.add("<< /Type /Pages /Kids [{}] /Count 1 >>".format(ref(page)), pages)
    w.add("<< /Type /Catalog /Pages {} >>".format(ref(pages)), catalog)
    return w.tobytes(catalog)


def words(text):
    return set(re.findall(r"[a-z]+", text.lower()))


EXPECTED = {"quarterly", "harvest", "report", "orchard", "crates", "apples", "pears", "ripened", "windy", "spring"}


@needs_english
def test_a_scan_reads_as_text_html_and_tables_see_it():
    pdf = quirelle.open(SCAN)
    assert EXPECTED <= words(pdf.extract_text())
    html = pdf.to_html()
    assert EXPECTED <= words(re.sub(r"<[^>]*>|data:[^\"]*", " ", html))
    # The large bold first line reads as a heading.
    assert re.search(r"<h\d[^>]*>Quarterly Harvest Report</h\d>", html)
    assert quirelle.open(SCAN, ocr="always").extract_text() == pdf.extract_text()
    assert quirelle.open(SCAN, ocr="off").extract_text().strip() == ""


@needs_english
@pytest.mark.parametrize("turn,content,media_box", [
    ("a quarter clockwise", "q 0 -612 792 0 0 612 cm /Scan Do Q", "0 0 792 612"),
    ("a half turn", "q -612 0 0 -792 612 792 cm /Scan Do Q", "0 0 612 792"),
    ("a quarter anticlockwise", "q 0 612 -792 0 792 0 cm /Scan Do Q", "0 0 792 612"),
])
def test_turned_scans_read_upright(turn, content, media_box):
    text = quirelle.from_bytes(scan_with(content, media_box)).extract_text()
    assert EXPECTED <= words(text), turn
    lines = [line for line in text.splitlines() if line.strip()]
    assert "Quarterly Harvest Report" in lines[0], turn


@needs_english
def test_an_inline_image_scan_is_read():
    entries, data = scan_image_stream()
    width, height = (re.search(r"/{} (\d+)".format(k), entries).group(1) for k in ("Width", "Height"))
    content = ("q 612 0 0 792 0 0 cm BI /W {0} /H {1} /BPC 1 /CS /G /F /CCF /DP << /K -1 /Columns {0} >> ID "
               .format(width, height).encode("latin-1") + data + b"\nEI Q")
    w = PdfWriter()
    catalog, pages = w.reserve(), w.reserve()
    page = w.add("<< /Type /Page /Parent {} /MediaBox [0 0 612 792] /Contents {} >>".format(
        ref(pages), ref(w.add_stream(content))))
    w.add("<< /Type /Pages /Kids [{}] /Count 1 >>".format(ref(page)), pages)
    w.add("<< /Type /Catalog /Pages {} >>".format(ref(pages)), catalog)
    pdf = w.tobytes(catalog)
    assert EXPECTED <= words(quirelle.from_bytes(pdf).extract_text())
    assert quirelle.from_bytes(pdf, ocr="off").extract_text().strip() == ""


@needs_english
def test_a_scanned_layout_keeps_its_columns_lists_and_tables():
    pdf = quirelle.open(LAYOUT)
    html = re.sub(r"<img[^>]*>|<nav>.*?</nav>", "", pdf.to_html())
    paragraphs = [re.sub(r"<[^>]*>", "", p) for p in re.findall(r"<p>.*?</p>", html)]
    # Each column reads down before the next; no line joins the two.
    text = " ".join(paragraphs)
    assert ("Rivers carry fine silt down from the hills and leave it on the valley floor wherever the current "
            "slows, and over the years the floor rises.") in text
    assert ("Farmers along the lower banks plough that silt into wide fields of barley and beans every spring, "
            "and the crops grow tall in the dark soil.") in text
    # Bold type of the text's size, told by its thicker strokes, heads the list.
    assert re.search(r"<h[23]><b>Flood Warnings</b></h[23]>", html)
    assert "<b>" not in " ".join(re.findall(r"<p>.*?</p>", html))
    # Bullets drawn as a square, a check mark and a disc, read as letters and
    # signs or not at all, still make a list.
    items = re.findall(r"<li>(.*?)</li>", re.search(r"<ul>.*?</ul>", html).group(0))
    assert items == ["Check the gauge daily", "Report a flood early", "Keep the sluices clear"]
    # A grid of two rows, its cells a word space apart: the rules OCR finds
    # make it a table and part its cells, whatever signs they are read as.
    assert [t["cells"] for t in pdf.extract_tables()] == [[["Lock", "Rise", "Gates"], ["Bingley", "59", "5"]]]
    assert "<table><tr><th>Lock</th><th>Rise</th><th>Gates</th></tr><tr><td>Bingley</td>" in html


@needs_english
def test_pages_with_text_are_not_read_again():
    cases = [
        # Visible text beside the scan.
        ("BT /F1 12 Tf 72 60 Td (Filed by the clerk) Tj ET", "filed"),
        # An invisible text layer (render mode 3), as OCR programs write it.
        ("BT 3 Tr /F1 40 Tf 72 700 Td {} Tj ET".format(pdf_string("Hidden layer words")), "hidden"),
    ]
    for text_op, word in cases:
        pdf = scan_with("q 612 0 0 792 0 0 cm /Scan Do Q " + text_op)
        auto = quirelle.from_bytes(pdf).extract_text()
        assert auto == quirelle.from_bytes(pdf, ocr="off").extract_text()
        assert word in words(auto) and "orchard" not in words(auto)
        assert quirelle.from_bytes(pdf).to_html() == quirelle.from_bytes(pdf, ocr="off").to_html()
    # "always" reads the image too, keeping the page's own text.
    pdf = scan_with("q 612 0 0 792 0 0 cm /Scan Do Q " + cases[0][0])
    assert {"filed", "orchard", "apples"} <= words(quirelle.from_bytes(pdf, ocr="always").extract_text())


@needs_english
def test_pages_mostly_without_images_are_left_alone():
    # The scan shrunk to a quarter of the page: a picture, not a scanned page.
    pdf = scan_with("q 200 0 0 259 0 0 cm /Scan Do Q")
    assert quirelle.from_bytes(pdf).extract_text().strip() == ""
    assert "orchard" in words(quirelle.from_bytes(pdf, ocr="always").extract_text())


def test_ocr_settings_errors():
    with open(SCAN, "rb") as f:
        data = f.read()
    cases = [
        (dict(ocr="sometimes"), 'invalid ocr sometimes: expected "auto", "always" or "off"'),
        (dict(lang="zz9"), "OCR language data missing for zz9: install tesseract-ocr-zz9"),
        (dict(ocr="always", lang="eng+zz9"), "OCR language data missing for zz9: install tesseract-ocr-zz9"),
        (dict(lang="eng; rm"), "invalid lang eng; rm"),
    ]
    for kwargs, message in cases:
        for opener in (lambda: quirelle.open(SCAN, **kwargs), lambda: quirelle.from_bytes(data, **kwargs)):
            with pytest.raises(ValueError) as raised:
                opener()
            assert message in str(raised.value), kwargs
    # "off" needs no language data at all.
    quirelle.open(SCAN, ocr="off", lang="zz9")
