"""Chinese and Japanese headings and titles: words without spaces between them."""

import quirelle
from pdf_writer import simple_pdf

HORIZONTAL = {"F1": "<< /Type /Font /Subtype /Type0 /BaseFont /Ryumin /Encoding /Identity-H "
                    "/DescendantFonts [<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Ryumin "
                    "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 0 >> >>] >>"}

# Adobe-Japan1 CIDs 3284, 3722 and 1952 are 日, 本 and 語.
NIHONGO = "0CD40E8A07A0"


def test_a_large_line_of_han_characters_is_the_title():
    title = "BT /F1 24 Tf 1 0 0 1 72 720 Tm <{}> Tj ET".format(NIHONGO * 2)
    body = "".join("BT /F1 10 Tf 1 0 0 1 72 {} Tm <{}> Tj ET ".format(680 - 14 * i, NIHONGO * 12)
                   for i in range(8))
    html = quirelle.from_bytes(simple_pdf([title + body], fonts=HORIZONTAL)).to_html()
    assert "<h1>日本語日本語</h1>" in html, html
    # Its lines join without spaces, which these scripts do not write.
    assert "<p>{}</p>".format("日本語" * 12 * 8) in html, html
