"""Right-to-left paragraphs: logical order in the text and dir="rtl" on their blocks."""

import quirelle
from pdf_writer import simple_pdf

# A Type0 font without ToUnicode, collection or program: its two-byte codes
# are read as code points, so the strings below hold Hebrew directly.
UNICODE = {"F1": "<< /Type /Font /Subtype /Type0 /BaseFont /Test /Encoding /Identity-H "
                 "/DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Test "
                 "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> >>] >>"}


def hex_of(text):
    return "<" + text.encode("utf-16-be").hex().upper() + ">"


def page(*lines):
    """Each line as drawn, left to right, one below the other."""
    return " ".join("BT /F1 12 Tf 72 {} Td {} Tj ET".format(700 - 16 * i, hex_of(line))
                    for i, line in enumerate(lines))


def test_hebrew_paragraph_reads_logically_and_is_marked_rtl():
    # "שלום עולם 12" drawn in visual order; then a Latin line.
    doc = quirelle.from_bytes(simple_pdf([page("12 םלוע םולש", "Hello world")], fonts=UNICODE))
    assert doc.extract_text() == "שלום עולם 12\nHello world\n"
    assert '<p dir="rtl">שלום עולם 12 Hello world</p>' in doc.to_html()


def test_left_to_right_paragraphs_have_no_direction():
    doc = quirelle.from_bytes(simple_pdf([page("Hello world")], fonts=UNICODE))
    assert "<p>Hello world</p>" in doc.to_html()
