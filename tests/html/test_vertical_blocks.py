"""Vertical writing in the HTML: each column is a line, columns read right to left."""

import quirelle
from pdf_writer import simple_pdf

VERTICAL = {"F1": "<< /Type /Font /Subtype /Type0 /BaseFont /Ryumin /Encoding /Identity-V "
                  "/DescendantFonts [<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Ryumin "
                  "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 0 >> >>] >>"}

# Adobe-Japan1 CIDs 3284, 3722 and 1952 are 日, 本 and 語.
COLUMNS = ("BT /F1 12 Tf 1 0 0 1 120 700 Tm <0CD40E8A07A0> Tj ET "
           "BT /F1 12 Tf 1 0 0 1 104 700 Tm <07A00CD4> Tj ET")


def test_columns_become_lines_of_one_paragraph():
    doc = quirelle.from_bytes(simple_pdf([COLUMNS], fonts=VERTICAL))
    assert doc.extract_text() == "日本語\n語日\n"
    assert "<p>日本語語日</p>" in doc.to_html()  # Japanese lines join without a space
