"""Writes samples/sample.pdf: a two-page paper made for this repository
(public domain), with a title, an author line, headings, a bullet list, a
table, a bar chart with its caption, a link and a footnote, so that the first
conversion a new user runs shows what quirelle finds.

    python samples/make_sample.py
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))

from pdf_writer import PdfWriter, pdf_string, ref  # noqa: E402

BULLET = "\x95"  # WinAnsiEncoding


class Page:
    def __init__(self):
        self.ops = []
        self.y = 740

    def text(self, text, size=10, font="F1", x=72, gap=None):
        self.ops.append("BT /{} {} Tf 1 0 0 1 {} {} Tm {} Tj ET".format(font, size, x, self.y, pdf_string(text)))
        self.y -= gap if gap is not None else size * 1.4

    def skip(self, points):
        self.y -= points

    def cells(self, cells, xs, font="F1"):
        for text, x in zip(cells, xs):
            self.ops.append("BT /{} 10 Tf 1 0 0 1 {} {} Tm {} Tj ET".format(font, x, self.y, pdf_string(text)))
        self.y -= 14

    def bar_chart(self, values, height=110):
        """Bars 24 points wide on an axis, with value labels in small type."""
        base = self.y - height
        self.ops.append("0.2 0.4 0.7 rg")
        for i, v in enumerate(values):
            x = 110 + 40 * i
            self.ops.append("{} {} 24 {} re f".format(x, base, v))
            self.ops.append("BT /F1 7 Tf 1 0 0 1 {} {} Tm ({}) Tj ET".format(x + 6, base + v + 3, v))
        self.ops.append("0 0 0 RG 1 w 100 {0} m {1} {0} l S 100 {0} m 100 {2} l S".format(
            base, 110 + 40 * len(values), base + height))
        self.ops.append("0 g")
        self.y = base - 22


def first_page():
    p = Page()
    p.text("Structured Text from Portable Documents", size=20, font="F2", gap=28)
    p.text("Ada Example and Grace Sample, Quirelle Project, 2026", size=10, font="F3", gap=30)
    p.text("Abstract", size=12, font="F2", gap=16)
    for line in ("We describe how a converter can recover the structure of a printed page: its",
                 "headings, paragraphs, lists, tables and figures, written as compact HTML that a",
                 "language model reads without the noise of layout."):
        p.text(line)
    p.skip(10)
    p.text("1 Introduction", size=14, font="F2", gap=20)
    for line in ("A PDF file places glyphs on a page; it does not say which of them form a heading",
                 "or a table. Readers infer that structure from sizes, weights and alignment. The",
                 "converter does the same, and keeps what it finds:"):
        p.text(line)
    for item in ("headings nested into sections, with a table of contents;",
                 "paragraphs joined across lines, with hyphenation repaired;",
                 "tables as rows and cells, and charts as inline SVG."):
        p.text(BULLET + " " + item, x=84)
    p.skip(10)
    p.text("2 Results", size=14, font="F2", gap=20)
    p.text("Table 1: Pages per second on one core.")
    p.skip(4)
    p.cells(("Document", "Pages", "Seconds"), (72, 260, 360), font="F2")
    for row in (("Reference manual", "2415", "3.1"), ("Journal article", "12", "0.02"),
                ("Slide deck", "40", "0.05"), ("Scanned report", "8", "0.01")):
        p.cells(row, (72, 260, 360))
    p.skip(10)
    p.ops.append("BT /F1 10 Tf 1 0 0 1 72 {} Tm (The numbers are illustrative only.) Tj "
                 "/F1 7 Tf 4 Ts (1) Tj 0 Ts ET".format(p.y))
    p.y = 90
    p.text("1 Measured on a laptop with the sample documents of the project; see its benchmarks", size=8, gap=10)
    p.text("for figures measured on real documents against other libraries.", size=8, x=78)
    return p


def second_page():
    p = Page()
    p.text("3 Figures", size=14, font="F2", gap=20)
    p.text("Charts drawn with vector paths become inline SVG, labels included.")
    p.skip(10)
    p.bar_chart([40, 75, 60, 95, 30])
    p.text("Figure 1: Words per page in five sample documents.")
    p.skip(10)
    p.text("4 Conclusion", size=14, font="F2", gap=20)
    p.text("Structure recovered from layout makes long documents easy to search and to quote.")
    p.text("Project page: https://example.org/quirelle")
    return p


def build():
    w = PdfWriter()
    catalog, pages = w.reserve(), w.reserve()
    fonts = " ".join("/{} {}".format(name, ref(w.add(
        "<< /Type /Font /Subtype /Type1 /BaseFont /{} /Encoding /WinAnsiEncoding >>".format(base))))
        for name, base in (("F1", "Helvetica"), ("F2", "Helvetica-Bold"), ("F3", "Helvetica-Oblique")))
    kids = []
    for page in (first_page(), second_page()):
        content = w.add_stream("\n".join(page.ops), compress=True)
        kids.append(w.reserve())
        annots = ""
        if len(kids) == 2:
            link = w.add("<< /Type /Annot /Subtype /Link /Rect [130 {} 400 {}] /Border [0 0 0] "
                         "/A << /S /URI /URI (https://example.org/quirelle) >> >>".format(page.y + 12, page.y + 24))
            annots = "/Annots [{}]".format(ref(link))
        w.add("<< /Type /Page /Parent {} /MediaBox [0 0 612 792] /Resources << /Font << {} >> >> "
              "/Contents {} {} >>".format(ref(pages), fonts, ref(content), annots), kids[-1])
    w.add("<< /Type /Pages /Kids [{}] /Count {} >>".format(" ".join(ref(k) for k in kids), len(kids)), pages)
    w.add("<< /Type /Catalog /Pages {} /Info << >> >>".format(ref(pages)), catalog)
    return w.tobytes(catalog)


if __name__ == "__main__":
    with open(os.path.join(HERE, "sample.pdf"), "wb") as f:
        f.write(build())
