"""Files with their own outline (bookmarks): headings, toc() and section()
follow its entries and pages; the layout route stays for files without one."""

import re

import pytest

import quirelle
from pdf_writer import HELVETICA, PdfWriter, pdf_string, ref, text_page

PROSE = "A line of ordinary body text that reads like prose and fills the page."


def utf16(text):
    return "<FEFF" + text.encode("utf-16-be").hex().upper() + ">"


def outlined(outline=True):
    """Three pages. Page 1: the title, then a large "Background" line the
    outline does not name. Page 2: the large heading "Methods", then "Sampling design" in body
    size, which only the outline makes a heading. Page 3: a large "Remarks"
    line, named by the entry "Appendix notes" whose title the page does not
    print. The outline: Methods (a named
    destination) with the child Sampling design (a UTF-16 title), then
    Appendix notes (a GoTo action); the last entry's /Next leads back to the
    first, a cycle the reader must cut."""
    w = PdfWriter()
    catalog, pages, root = w.reserve(), w.reserve(), w.reserve()
    methods, sampling, appendix = w.reserve(), w.reserve(), w.reserve()
    font = w.add(HELVETICA)
    contents = [
        text_page(["Field Survey Report"], size=24, top=750) + "\n" + text_page(["Background"], size=18, top=700)
        + "\n" + text_page([PROSE] * 3, top=660),
        text_page(["Methods"], size=18, top=740) + "\n" + text_page([PROSE] * 2, top=700) + "\n"
        + text_page(["Sampling design"], top=600) + "\n" + text_page([PROSE] * 2, top=570),
        text_page(["Remarks"], size=18, top=740) + "\n" + text_page([PROSE] * 3, top=700),
    ]
    kids = []
    for content in contents:
        stream = w.add_stream(content)
        kids.append(w.add("<< /Type /Page /Parent {} /MediaBox [0 0 612 792] /Resources << /Font << /F1 {} >> >> "
                          "/Contents {} >>".format(ref(pages), ref(font), ref(stream))))
    w.add("<< /Type /Pages /Kids [{}] /Count 3 >>".format(" ".join(ref(k) for k in kids)), pages)
    w.add("<< /Title (Methods) /Parent {} /Dest /methods /First {} /Last {} /Next {} >>".format(
        ref(root), ref(sampling), ref(sampling), ref(appendix)), methods)
    w.add("<< /Title {} /Parent {} /Dest [{} /XYZ 72 610 0] >>".format(
        utf16("Sampling design"), ref(methods), ref(kids[1])), sampling)
    w.add("<< /Title {} /Parent {} /A << /S /GoTo /D [{} /Fit] >> /Next {} >>".format(
        pdf_string("Appendix notes"), ref(root), ref(kids[2]), ref(methods)), appendix)
    w.add("<< /Type /Outlines /First {} /Last {} >>".format(ref(methods), ref(appendix)), root)
    w.add("<< /Type /Catalog /Pages {} {} /Dests << /methods [{} /XYZ 72 760 0] >> >>".format(
        ref(pages), "/Outlines {}".format(ref(root)) if outline else "", ref(kids[1])), catalog)
    return w.tobytes(catalog)


@pytest.mark.parametrize("mode", ["section", "page"])
def test_toc_follows_the_outline_with_its_pages(mode):
    pdf = quirelle.from_bytes(outlined(), mode=mode)
    toc = pdf.toc()
    assert toc[0][:2] == (1, "Field Survey Report")
    # A heading before the first entry keeps the level the layout gave it;
    # one after an entry goes below it.
    assert [(level, title, page) for level, title, page, _ in toc[1:]] == [
        (2, "Background", 0 if mode == "section" else 1), (2, "Methods", 2), (3, "Sampling design", 2),
        (2, "Appendix notes", 3), (3, "Remarks", 0 if mode == "section" else 3)]
    html = pdf.to_html()
    assert re.search(r"<h2( id=\"[^\"]*\")?>Methods</h2>", html)
    assert re.search(r"<h3( id=\"[^\"]*\")?>Sampling design</h3><p>A line", html)
    assert re.search(r"<h2( id=\"[^\"]*\")?>Appendix notes</h2>(<section [^>]*>)?<h3( id=\"[^\"]*\")?>Remarks</h3>", html)


def unlisted_references():
    """Two pages. Page 1: the title, the large heading "Methods" and the
    body-size "Sampling design", both outline entries. Page 2: a large
    "References" and a large "Field Notes" in the look of "Methods" that the
    outline leaves out."""
    w = PdfWriter()
    catalog, pages, root, methods, sampling = (w.reserve() for _ in range(5))
    font = w.add(HELVETICA)
    contents = [
        text_page(["Field Survey Report"], size=24, top=750) + "\n" + text_page(["Methods"], size=18, top=700)
        + "\n" + text_page([PROSE] * 2, top=660) + "\n" + text_page(["Sampling design"], top=600) + "\n"
        + text_page([PROSE] * 2, top=570),
        text_page(["References"], size=18, top=740) + "\n" + text_page([PROSE] * 3, top=700) + "\n"
        + text_page(["Field Notes"], size=18, top=600) + "\n" + text_page([PROSE], top=570),
    ]
    kids = []
    for content in contents:
        stream = w.add_stream(content)
        kids.append(w.add("<< /Type /Page /Parent {} /MediaBox [0 0 612 792] /Resources << /Font << /F1 {} >> >> "
                          "/Contents {} >>".format(ref(pages), ref(font), ref(stream))))
    w.add("<< /Type /Pages /Kids [{}] /Count 2 >>".format(" ".join(ref(k) for k in kids)), pages)
    w.add("<< /Title (Methods) /Parent {} /Dest [{} /XYZ 72 720 0] /First {} /Last {} >>".format(
        ref(root), ref(kids[0]), ref(sampling), ref(sampling)), methods)
    w.add("<< /Title (Sampling design) /Parent {} /Dest [{} /XYZ 72 610 0] >>".format(ref(methods), ref(kids[0])),
          sampling)
    w.add("<< /Type /Outlines /First {} /Last {} >>".format(ref(methods), ref(methods)), root)
    w.add("<< /Type /Catalog /Pages {} /Outlines {} >>".format(ref(pages), ref(root)), catalog)
    return w.tobytes(catalog)


def test_a_back_matter_heading_the_outline_leaves_out_stands_beside_headings_that_look_like_it():
    pdf = quirelle.from_bytes(unlisted_references())
    assert [(level, title) for level, title, _, _ in pdf.toc()] == [
        (1, "Field Survey Report"), (2, "Methods"), (3, "Sampling design"), (2, "References")]
    # Any other heading the outline leaves out goes below the entry before it.
    assert re.search(r"<h4>Field Notes</h4>", pdf.to_html())


def test_sections_follow_the_outline():
    pdf = quirelle.from_bytes(outlined())
    sampling = pdf.section("sampling")
    assert sampling.startswith('<section id="sec-sampling-design"><h3>Sampling design</h3>')
    assert sampling.count(PROSE) == 2
    methods = pdf.section("methods")
    assert methods.count(PROSE) == 4 and "Sampling design" in methods and "Appendix" not in methods
    assert pdf.section("appendix notes").count(PROSE) == 3


def test_without_an_outline_the_layout_gives_the_headings():
    toc = quirelle.from_bytes(outlined(outline=False)).toc()
    assert [title for _, title, _, _ in toc] == ["Field Survey Report", "Background", "Methods", "Remarks"]
    assert all(page == 0 for _, _, page, _ in toc)
