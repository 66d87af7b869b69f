"""Tagged PDF: the document's own structure tree gives headings, their
levels, paragraphs and lists, and drops pagination artifacts; a tree that
covers little or calls everything a heading is ignored, as is any tree
with tags=False."""

import re
import subprocess
import sys

import pytest

import quirelle
from pdf_writer import PdfWriter, pdf_string, ref

BOLD = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>"
PLAIN = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"
PROSE = "A line of ordinary body text that reads like prose and fills the page."

# (MCID, font, size, y, text) of every marked line; the tree below names
# each MCID's element.
LINES = [
    (0, "F1", 12, 740, "Annual review"),
    (1, "F2", 20, 700, "Large bold statement"),
    (2, "F1", 12, 660, "Methods"),
    (3, "F1", 12, 630, PROSE),
    (4, "F1", 12, 615, PROSE),
    (5, "F1", 12, 600, PROSE),
    (6, "F1", 12, 570, "First item of the list"),
    (7, "F1", 12, 555, "Second item of the list"),
    (8, "F1", 12, 540, "Nested item under the second"),
    (9, "F1", 12, 510, PROSE),
    (10, "F2", 12, 480, "2 Results of the survey"),
    (11, "F1", 12, 450, "total = count + 1"),
    (12, "F1", 12, 435, "print(total)"),
]
FOOTER = "Quarterly report of the society"


def content(lines=LINES):
    ops = []
    for mcid, font, size, y, text in lines:
        ops.append("/Span <</MCID {}>> BDC BT /{} {} Tf 72 {} Td {} Tj ET EMC".format(
            mcid, font, size, y, pdf_string(text)))
    ops.append("/Artifact <</Type /Pagination /Subtype /Footer>> BDC BT /F1 9 Tf 72 30 Td {} Tj ET EMC".format(
        pdf_string(FOOTER)))
    return "\n".join(ops)


def tagged_pdf(tree, page_content=None):
    """One page drawing `page_content` (the marked LINES by default) and a
    structure tree made by `tree(w, page)`, which adds its elements and
    gives the root's K in PDF syntax."""
    w = PdfWriter()
    catalog, pages, page = w.reserve(), w.reserve(), w.reserve()
    stream = w.add_stream(content() if page_content is None else page_content)
    fonts = "/F1 {} /F2 {}".format(ref(w.add(PLAIN)), ref(w.add(BOLD)))
    w.add("<< /Type /Page /Parent {} /MediaBox [0 0 612 792] /Resources << /Font << {} >> >> /Contents {} >>"
          .format(ref(pages), fonts, ref(stream)), page)
    w.add("<< /Type /Pages /Kids [{}] /Count 1 >>".format(ref(page)), pages)
    root = w.add("<< /Type /StructTreeRoot /K {} >>".format(tree(w, page)))
    w.add("<< /Type /Catalog /Pages {} /StructTreeRoot {} /MarkInfo << /Marked true >> >>"
          .format(ref(pages), ref(root)), catalog)
    return w.tobytes(catalog)


def element(w, page, role, kids):
    return ref(w.add("<< /Type /StructElem /S /{} /Pg {} /K {} >>".format(role, ref(page), kids)))


def author_tree(w, page):
    """H1, P (the large bold line), H2, P (three lines), a list whose second
    item holds a nested list, P, a numbered bold line in a Div and two lines of code in a
    proportional font."""
    def e(role, kids):
        return element(w, page, role, kids)
    nested = e("L", e("LI", e("LBody", "8")))
    items = e("L", "[{} {}]".format(e("LI", e("LBody", "6")), e("LI", "[{} {}]".format(e("LBody", "7"), nested))))
    kids = [e("H1", "0"), e("P", "1"), e("H2", "2"), e("P", "[3 4 5]"), items, e("P", "9"), e("Div", "10"), e("Code", "[11 12]")]
    return e("Document", "[" + " ".join(kids) + "]")


def html_of(data, **settings):
    body = quirelle.from_bytes(data, toc=False, **settings).to_html()
    return body[body.index("<body>"):]


def test_the_authors_structure_wins_over_the_layout():
    data = tagged_pdf(author_tree)
    html = html_of(data)
    assert "<h1>Annual review</h1>" in html
    assert "<h2>Methods</h2>" in html
    # Large and bold, but the author says paragraph.
    assert "<p><b>Large bold statement</b></p>" in html
    # Three lines of one P are one paragraph.
    assert html.count(PROSE) == 4 and "<p>{0} {0} {0}</p>".format(PROSE) in html
    assert re.search(r"<ul><li>First item of the list</li><li>Second item of the list"
                     r"<ul><li>Nested item under the second</li></ul></li></ul>", html), html
    assert FOOTER not in html
    # In the tree but in no block: body text, though it looks like a heading.
    assert "<p><b>2 Results of the survey</b></p>" in html
    assert "<pre><code>total = count + 1\nprint(total)\n</code></pre>" in html
    # Forced back to the layout: the big bold line is a heading again and
    # the lists without bullets are paragraphs.
    layout = html_of(data, tags=False)
    assert re.search(r"<h\d>Large bold statement</h\d>", layout), layout
    assert re.search(r"<h\d><b>2 Results of the survey</b></h\d>", layout), layout
    assert "<li>" not in layout and FOOTER in layout


def test_untrustworthy_trees_fall_back_to_the_layout():
    def thin(w, page):  # owns the title line only
        return element(w, page, "H1", "0")

    def all_headings(w, page):
        return element(w, page, "Document", "[" + " ".join(
            element(w, page, "H2", str(mcid)) for mcid, *_ in LINES) + "]")

    def generic(w, page):  # roles that say nothing a layout would not
        return element(w, page, "Div", "[" + " ".join(
            element(w, page, "P", str(mcid)) for mcid, *_ in LINES) + "]")

    for tree in (thin, all_headings, generic):
        data = tagged_pdf(tree)
        assert html_of(data) == html_of(data, tags=False), tree.__name__


@pytest.mark.parametrize("shape", ["cycle", "deep"])
def test_hostile_trees_end_with_the_text(shape):
    def hostile(w, page):
        if shape == "cycle":
            # An element that is its own kid and its parent's.
            first = w.reserve()
            second = w.add("<< /S /P /Pg {} /K [{} 9] >>".format(ref(page), ref(first)))
            w.add("<< /S /H1 /Pg {} /K [{} {} 0] >>".format(ref(page), ref(first), ref(second)), first)
            return ref(first)
        top = w.reserve()
        below = top
        for _ in range(3000):
            below_next = w.reserve()
            w.add("<< /S /Div /Pg {} /K {} >>".format(ref(page), ref(below_next)), below)
            below = below_next
        w.add("<< /S /H1 /Pg {} /K 0 >>".format(ref(page)), below)
        return ref(top)

    html = html_of(tagged_pdf(hostile))
    for _, _, _, _, text in LINES:
        assert text in html


def test_the_command_line_forces_the_layout(tmp_path):
    data = tagged_pdf(author_tree)
    path = tmp_path / "tagged.pdf"
    path.write_bytes(data)

    def command(*options):
        done = subprocess.run([sys.executable, "-m", "quirelle", *options, str(path)], capture_output=True,
                              text=True, timeout=120)
        assert (done.returncode, done.stderr) == (0, "")
        return done.stdout

    assert command("--no-tags") == quirelle.from_bytes(data, tags=False).to_html()
    assert command() == quirelle.from_bytes(data).to_html() != command("--no-tags")
