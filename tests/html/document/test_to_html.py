"""to_html, toc and section on whole documents: the document shape, image
placeholders across pages, profiling lines, text inside forms, threads."""

import os
import re
import subprocess
import sys
import threading

import pytest

import quirelle
from pdf_writer import PdfWriter, pdf_string, ref, simple_pdf, text_page

HEAD = ("<!doctype html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<style>\n"
        "body{max-width:48rem;margin:auto;padding:1rem}\nimg,svg{max-width:100%;height:auto}\n"
        "</style>\n</head>\n<body>\n")
TAIL = "</body>\n</html>\n"
PROSE = "A line of ordinary body text that reads like prose and fills the page."


def no_pages():
    w = PdfWriter()
    catalog, pages = w.reserve(), w.reserve()
    w.add("<< /Type /Pages /Kids [] /Count 0 >>", pages)
    w.add("<< /Type /Catalog /Pages {} >>".format(ref(pages)), catalog)
    return w.tobytes(catalog)


def pages_with_images(images_per_page):
    """Pages each drawing `n` red 2 x 2 images 200 x 100 points, one below
    the other, between lines of text."""
    w = PdfWriter()
    catalog, pages = w.reserve(), w.reserve()
    font = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    image = w.add_stream(b"\xff\x00\x00" * 4, "/Type /XObject /Subtype /Image /Width 2 /Height 2 "
                                              "/ColorSpace /DeviceRGB /BitsPerComponent 8")
    kids = []
    for n in images_per_page:
        content = text_page([PROSE], top=750) + "\n"
        content += "".join("q 200 0 0 100 72 {} cm /Im1 Do Q\n".format(600 - 150 * i) for i in range(n))
        stream = w.add_stream(content)
        kids.append(w.add("<< /Type /Page /Parent {} /MediaBox [0 0 612 792] /Contents {} /Resources "
                          "<< /Font << /F1 {} >> /XObject << /Im1 {} >> >> >>".format(
                              ref(pages), ref(stream), ref(font), ref(image))))
    w.add("<< /Type /Pages /Kids [{}] /Count {} >>".format(" ".join(ref(k) for k in kids), len(kids)), pages)
    w.add("<< /Type /Catalog /Pages {} >>".format(ref(pages)), catalog)
    return w.tobytes(catalog)


def sectioned():
    """Three pages with an Introduction, a Results & Discussion section with
    a subsection, and body text."""
    page1 = text_page(["Introduction"], size=16, top=740) + "\n" + text_page([PROSE] * 3, top=700)
    page2 = text_page(["2 Results & Discussion"], size=14, top=740) + "\n" + text_page([PROSE] * 3, top=700)
    page3 = text_page(["2.1 Fine Details"], size=12, top=740) + "\n" + text_page([PROSE] * 3, top=700)
    return simple_pdf([page1, page2, page3])


def test_a_document_without_pages_is_the_head_and_the_tail():
    assert quirelle.from_bytes(no_pages()).to_html() == HEAD + TAIL
    assert quirelle.from_bytes(no_pages()).toc() == []


def test_placeholders_are_numbered_across_pages():
    data = pages_with_images([2, 0, 1])
    html = quirelle.from_bytes(data, images=False).to_html()
    assert re.findall(r"<image \d+>", html) == ["<image 1>", "<image 2>", "<image 3>"]
    assert "\0" not in html
    inlined = quirelle.from_bytes(data).to_html()
    assert inlined.count('<img src="data:image/png;base64,') == 3
    assert "\0" not in inlined


def test_page_mode_writes_one_section_per_page():
    html = quirelle.from_bytes(sectioned(), mode="page").to_html()
    assert [int(n) for n in re.findall(r'<section data-page="(\d+)" id="page-\1">', html)] == [1, 2, 3]
    assert html.startswith(HEAD) and html.endswith(TAIL)


@pytest.mark.parametrize("value", [None, "", "1"])
def test_profile_lines_go_to_standard_error(tmp_path, value):
    path = tmp_path / "three.pdf"
    path.write_bytes(sectioned())
    env = dict(os.environ)
    env.pop("QREL_PROFILE", None)
    if value is not None:
        env["QREL_PROFILE"] = value
    run = subprocess.run([sys.executable, "-c", "import quirelle, sys; quirelle.open(sys.argv[1]).to_html()",
                          str(path)], env=env, capture_output=True, text=True, check=True)
    if value is None:
        assert run.stderr == ""
        return
    lines = run.stderr.splitlines()
    stages = ["01_spans", "02_render", "03_merge", "04_assemble"]
    assert [line[2:18].rstrip() for line in lines[:4]] == stages
    assert all(re.fullmatch(r"  \S+ +\d+\.\dms", line) and len(line) == 2 + 16 + 1 + 8 + 2 for line in lines[:4])
    assert re.fullmatch(r"\[QREL_PROFILE\] 3 pages, total \d+\.\dms", lines[4])
    assert len(lines) == 5


def test_toc_and_sections():
    pdf = quirelle.from_bytes(sectioned(), toc=False)
    assert "<nav>" not in pdf.to_html()
    toc = pdf.toc()
    # Level 1 is the title, which this document lacks: the unnumbered
    # Introduction is a section beside section 2, whose number gives its depth.
    assert [(level, title) for level, title, _, _ in toc] == [
        (2, "Introduction"), (2, "2 Results & Discussion"), (3, "2.1 Fine Details")]
    assert [anchor for _, _, _, anchor in toc] == ["sec-introduction", "sec-2-results---discussion",
                                                    "sec-2.1-fine-details"]
    intro = pdf.section("intro")
    assert intro.startswith('<section id="sec-introduction">') and intro.endswith("</section>")
    assert pdf.section("INTRODUCTION") == intro == pdf.section("duct")
    results = pdf.section("results")
    assert "Fine Details" in results and "Introduction" not in results
    assert pdf.section("no such thing") is None

    paged = quirelle.from_bytes(sectioned(), mode="page")
    assert [page for _, _, page, _ in paged.toc()] == [1, 2, 3]
    assert '<nav><ul><li data-level="2" data-page="1"><a href="#sec-introduction">' in paged.to_html()
    assert "Results &amp; Discussion</a>" in paged.to_html()


def form_document():
    """Body text and a small table drawn inside a Form XObject, none of it in
    the page's own stream."""
    w = PdfWriter()
    catalog, pages = w.reserve(), w.reserve()
    font = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    rows = [("Apples", "12", "4.5"), ("Pears", "7", "3.1"), ("Plums", "30", "0.9"), ("Figs", "5", "8.2")]
    ops = ["BT /F1 10 Tf 1 0 0 1 72 700 Tm (Orchards report their harvest in the table below.) Tj ET"]
    for i, row in enumerate(rows):
        for x, cell in zip((72, 200, 300), row):
            ops.append("BT /F1 10 Tf 1 0 0 1 {} {} Tm {} Tj ET".format(x, 660 - 14 * i, pdf_string(cell)))
    form = w.add_stream("\n".join(ops), "/Type /XObject /Subtype /Form /BBox [0 0 612 792] "
                                        "/Resources << /Font << /F1 {} >> >>".format(ref(font)))
    content = w.add_stream("q 1 0 0 1 0 -20 cm /Fm1 Do Q")
    page = w.add("<< /Type /Page /Parent {} /MediaBox [0 0 612 792] /Contents {} /Resources "
                 "<< /Font << /F1 {} >> /XObject << /Fm1 {} >> >> >>".format(ref(pages), ref(content), ref(font),
                                                                             ref(form)))
    w.add("<< /Type /Pages /Kids [{}] /Count 1 >>".format(ref(page)), pages)
    w.add("<< /Type /Catalog /Pages {} >>".format(ref(pages)), catalog)
    return w.tobytes(catalog)


def test_text_inside_forms_is_read_once():
    pdf = quirelle.from_bytes(form_document())
    text = pdf.extract_text()
    assert text.count("Orchards report their harvest") == 1 and text.count("Plums") == 1
    assert pdf.extract_page_text(1) == text.rstrip("\n")
    tables = pdf.extract_tables()
    assert [t["cells"] for t in tables] == [[["Apples", "12", "4.5"], ["Pears", "7", "3.1"], ["Plums", "30", "0.9"],
                                             ["Figs", "5", "8.2"]]]
    html = pdf.to_html()
    assert html.count("Orchards report their harvest") == 1 and html.count("Plums") == 1
    assert "<table>" in html
    # The diagnostics describe the page's own stream, which draws no text.
    assert pdf._dbg_spans(1) == []


def test_threads_converting_one_document_agree():
    pdf = quirelle.from_bytes(pages_with_images([1, 1]) + b"")
    expected = (pdf.to_html(), pdf.toc(), pdf.section("nothing"))
    results = []

    def work():
        for _ in range(3):
            results.append((pdf.to_html(), pdf.toc(), pdf.section("nothing")))

    threads = [threading.Thread(target=work) for _ in range(6)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert results == [expected] * 18


def test_a_lone_deep_heading_is_a_section():
    # Levels run on from the title without a gap: a heading numbered three
    # deep with nothing above it is a section (h2), listed in the contents.
    fonts = {"F1": "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
             "F2": "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>"}
    pdf = quirelle.from_bytes(simple_pdf([text_page(["1.1.1 Overview"], font="F2") + "\n" +
                                          text_page([PROSE], top=700)], fonts=fonts))
    html = pdf.to_html()
    assert "<h2><b>1.1.1 Overview</b></h2>" in html and "<nav>" in html
    assert [(level, title) for level, title, _, _ in pdf.toc()] == [(2, "1.1.1 Overview")]


def test_a_sentence_cut_by_a_page_break_is_one_paragraph():
    first = text_page(["Field Notes"], size=20, top=740) + "\n" + text_page(
        [PROSE, "The trial ran for two whole weeks in the valley and the"], top=114, leading=14)
    second = text_page(["results came in late, after the harvest."], top=720)
    data = simple_pdf([first, second])
    joined = ("The trial ran for two whole weeks in the valley and the results came in late, "
              "after the harvest.</p>")
    assert joined in quirelle.from_bytes(data).to_html()
    # Each page keeps its own section in page mode.
    assert joined not in quirelle.from_bytes(data, mode="page").to_html()
