"""Every word of a page reaches the reading flow of to_html(), in order:
backgrounds and frames of text are not figures, and only a true drawing
keeps its labels in its SVG."""

import re

import quirelle
from pdf_writer import PdfWriter, pdf_string, ref, simple_pdf

WORDS = ("alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima mike november oscar papa "
         "quebec romeo sierra tango uniform victor whiskey xray yankee zulu").split()


def prose(n, first=0):
    """`n` distinct lines of nine words each, numbered so that every line can be found."""
    return ["{} {} line{} {}".format(" ".join(WORDS[(first + i + k) % 26] for k in range(4)), "reads as prose and",
                                     first + i, "on") for i in range(n)]


def show(lines, x=72, top=700, size=10, leading=14):
    ops = ["0 g BT /F1 {} Tf".format(size)]
    for i, line in enumerate(lines):
        ops.append("1 0 0 1 {} {} Tm {} Tj".format(x, top - i * leading, pdf_string(line)))
    return "\n".join(ops + ["ET"])


def flow(html):
    """The words a reader sees outside figures drawn as SVG."""
    html = re.sub(r"<svg.*?</svg>", " ", html, flags=re.S)
    return re.sub(r"<[^>]+>", " ", html)


def html_of(content, **kwargs):
    return quirelle.from_bytes(simple_pdf([content], **kwargs)).to_html()


def assert_all_in_flow(html, lines):
    text = " ".join(flow(html).split())
    for line in lines:
        assert line in text, line
    assert "<svg" not in html


def test_white_boxes_behind_lines_stay_text():
    lines = prose(10)
    boxes = "1 g\n" + "".join("72 {} 460 12 re f\n".format(697 - 14 * i) for i in range(10))
    assert_all_in_flow(html_of(boxes + show(lines)), lines)


def test_shaded_paragraph_with_border_and_bullets_stays_text():
    lines = prose(6)
    box = ("0.9 g 66 620 480 95 re f 0 g 66 715 480 1 re f 66 619 480 1 re f 66 620 1 95 re f 545 620 1 95 re f\n")
    bullets = "".join("70 {0} m 70 {1} 74 {1} 74 {0} c 74 {2} 70 {2} 70 {0} c f\n".format(
        702 - 14 * i, 705 - 14 * i, 699 - 14 * i) for i in range(6))
    assert_all_in_flow(html_of(box + bullets + show(lines, x=80)), lines)


def test_crop_marks_and_a_page_outline_stay_out_of_the_flow():
    lines = prose(30)
    marks = "100 150 m 100 740 l 520 740 l 520 150 l h S 120 725 m 500 725 l S 120 170 m 500 170 l S\n"
    for x, dx in ((100, -25), (520, 5)):
        for y, dy in ((150, -25), (740, 5)):
            marks += "{} {} m {} {} l S {} {} m {} {} l S\n".format(x + dx, y, x + dx + 20, y, x, y + dy, x, y + dy + 20)
    assert_all_in_flow(html_of(marks + show(lines, x=120, top=715)), lines)


def test_ruled_table_with_shaded_header_is_not_a_figure():
    cells = [["Item", "Count", "Price"], ["apples", "12", "3.40"], ["pears", "7", "2.10"],
             ["plums", "30", "5.25"], ["cherries", "250", "9.99"]]
    rules = "0.85 g 100 680 360 20 re f 0 G\n"
    rules += "".join("100 {0} m 460 {0} l S\n".format(600 + 20 * i) for i in range(6))
    rules += "".join("{0} 600 m {0} 700 l S\n".format(100 + 120 * i) for i in range(4))
    text = ["0 g BT /F1 10 Tf"]
    for r, row in enumerate(cells):
        for c, cell in enumerate(row):
            text.append("1 0 0 1 {} {} Tm {} Tj".format(106 + 120 * c, 686 - 20 * r, pdf_string(cell)))
    text.append("ET")
    html = html_of(rules + "\n".join(text) + "\n" + show(prose(2), top=560))
    assert "<svg" not in html
    seen = flow(html).split()
    for row in cells:
        for cell in row:
            assert cell in seen, cell


def test_a_chart_keeps_its_labels_in_its_svg():
    bars = "".join("{} 500 20 {} re f\n".format(120 + 40 * i, 20 + 15 * i) for i in range(6))
    axes = "110 500 m 360 500 l S 110 500 m 110 600 l S\n"
    labels = "0 g BT /F1 7 Tf " + " ".join("1 0 0 1 {} 490 Tm ({}) Tj".format(122 + 40 * i, 2010 + i)
                                            for i in range(6)) + " ET\n"
    lines = prose(3)
    html = html_of(bars + axes + labels + show(lines, top=440))
    assert html.count("<svg") == 1
    svg = re.search(r"<svg.*?</svg>", html, flags=re.S).group(0)
    assert ">2012<" in svg
    assert "2012" not in flow(html)
    assert_all_in_flow(html.replace(svg, ""), lines)


def test_without_vector_figures_a_chart_keeps_its_caption_and_labels():
    bars = "".join("{} 500 20 {} re f\n".format(120 + 40 * i, 20 + 15 * i) for i in range(6))
    axes = "110 500 m 360 500 l S 110 500 m 110 600 l S\n"
    labels = "0 g BT /F1 7 Tf " + " ".join("1 0 0 1 {} 490 Tm ({}) Tj".format(122 + 40 * i, 2010 + i)
                                            for i in range(6)) + " ET\n"
    caption = show(["Figure 1: Rainfall by year."], top=470)
    lines = prose(3)
    heading = show(["1 Results"], top=720, size=16) + "\n" + show(prose(2, first=5), top=690) + "\n"
    doc = quirelle.from_bytes(simple_pdf([heading + bars + axes + labels + caption + "\n" + show(lines, top=440)]))
    with_svg, without = doc.to_html(), doc.to_html(vector_figures=False)
    assert with_svg.count("<svg") == 1 and "<svg" not in without
    figure = re.search(r"<figure.*?</figure>", without, flags=re.S).group(0)
    assert "<figcaption>Figure 1: Rainfall by year.</figcaption>" in figure
    assert "2010 2011 2012 2013 2014 2015" in figure
    assert_all_in_flow(without.replace(figure, ""), lines)
    assert len(without) < len(with_svg)
    assert "<svg" in doc.section("Results")
    section = doc.section("Results", vector_figures=False)
    assert "<svg" not in section and "Figure 1: Rainfall by year." in section
    assert doc.to_html(vector_figures=True) == with_svg


def test_paragraphs_drawn_over_a_pattern_stay_text():
    # A hatched background of slanted lines is a drawing, but the region
    # reads as paragraphs, so it is not a figure.
    hatch = "0.8 G " + "".join("{} 600 m {} 712 l S ".format(72 + 40 * i, 112 + 40 * i) for i in range(11)) + "\n"
    lines = prose(7)
    assert_all_in_flow(html_of(hatch + show(lines, top=700)), lines)


# Helvetica with every character 5 points wide at size 10, so that column
# edges and gutters are known to the point.
EVEN_FONT = ("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 /LastChar 126 /Widths [{}] >>"
             .format(" ".join(["500"] * 95)))


def column_lines(side, n):
    """`n` lines of exactly 40 characters (200 points at size 10)."""
    return ["{} {:02d} of the column text goes on".format(side, i).ljust(40, ".") for i in range(1, n + 1)]


def two_column_page(gutter, top_gap=10):
    title = "A title set across both of the columns"
    left, right = column_lines("Left", 12), column_lines("Right", 12)
    content = show([title], top=700 + 10 + top_gap, size=14) + "\n"
    content += show(left, x=72, top=700, leading=12) + "\n" + show(right, x=272 + gutter, top=700, leading=12)
    return simple_pdf([content], fonts={"F1": EVEN_FONT}), title, left, right


def assert_read_in_turn(text, title, left, right):
    text = " ".join(text.split())
    where = [text.find(line.rstrip(".")) for line in [title] + left + right]
    assert -1 not in where, text
    assert where == sorted(where), text


def test_two_columns_ten_points_apart_under_a_title_are_read_in_turn():
    for gutter in (8, 10, 24):
        pdf, title, left, right = two_column_page(gutter)
        doc = quirelle.from_bytes(pdf)
        html = doc.to_html()
        assert_read_in_turn(flow(html), title, left, right)
        assert_read_in_turn(doc.extract_text(), title, left, right)


def turned_page(rotate, lines):
    """Lines drawn so that they read left to right, first line on top, once
    the page is turned as `rotate` says (or, without it, as its text asks)."""
    ops = ["0 g BT /F1 10 Tf"]
    for i, line in enumerate(lines):
        if rotate in (90, None):  # text running up the page, lines going right
            ops.append("0 1 -1 0 {} 72 Tm {} Tj".format(72 + 14 * i, pdf_string(line)))
        else:  # 270: text running down the page, lines going left
            ops.append("0 -1 1 0 {} 720 Tm {} Tj".format(540 - 14 * i, pdf_string(line)))
    extra = "/Rotate {}".format(rotate) if rotate is not None else ""
    return simple_pdf(["\n".join(ops + ["ET"])], page_extra=extra)


def test_a_page_turned_a_quarter_round_reads_like_the_turned_page():
    lines = prose(8)
    for rotate in (90, 270, None):
        doc = quirelle.from_bytes(turned_page(rotate, lines))
        html = doc.to_html()
        assert "<p>" in html, rotate
        for text in (" ".join(flow(html).split()), " ".join(doc.extract_text().split())):
            where = [text.find(line) for line in lines]
            assert -1 not in where and where == sorted(where), (rotate, text)


def pdf_with_image(content):
    """One page of `content` with a 2 x 2 red image as /Im1."""
    w = PdfWriter()
    catalog, pages = w.reserve(), w.reserve()
    font = w.add(EVEN_FONT)
    image = w.add_stream(b"\xff\x00\x00" * 4, "/Type /XObject /Subtype /Image /Width 2 /Height 2 "
                                              "/ColorSpace /DeviceRGB /BitsPerComponent 8")
    page = w.add("<< /Type /Page /Parent {} /MediaBox [0 0 612 792] /Contents {} /Resources << /Font << /F1 {} >> "
                 "/XObject << /Im1 {} >> >> >>".format(ref(pages), ref(w.add_stream(content)), ref(font), ref(image)))
    w.add("<< /Type /Pages /Kids [{}] /Count 1 >>".format(ref(page)), pages)
    w.add("<< /Type /Catalog /Pages {} >>".format(ref(pages)), catalog)
    return w.tobytes(catalog)


def test_an_image_stays_in_its_column_between_blocks():
    # The left column is one paragraph of twelve lines; the right column
    # starts with an image 100 points tall, then a paragraph.
    left, right = column_lines("Left", 12), column_lines("Right", 6)
    content = show(left, x=72, top=700, leading=12) + "\n" + show(right, x=296, top=580, leading=12) + "\n"
    content += "q 200 0 0 100 296 600 cm /Im1 Do Q\n"
    pdf = pdf_with_image(content)
    html = quirelle.from_bytes(pdf, images=False).to_html()
    assert html.count("<figure") == 1
    text = " ".join(flow(html.replace("<figure", "<figure>FIGURE</figure")).split())
    where = [text.find(line.rstrip(".")) for line in left] + [text.find("FIGURE")] + \
        [text.find(line.rstrip(".")) for line in right]
    assert -1 not in where and where == sorted(where), text


def test_an_image_inside_a_drawing_joins_its_figure_and_caption():
    # A bar chart with a 40-point image over its bars (a legend swatch, a
    # shadow), its caption below and a paragraph under that.
    bars = "".join("{} 500 20 {} re f\n".format(120 + 40 * i, 20 + 15 * i) for i in range(6))
    axes = "110 500 m 360 500 l S 110 500 m 110 600 l S\n"
    labels = "0 g BT /F1 7 Tf " + " ".join("1 0 0 1 {} 490 Tm ({}) Tj".format(122 + 40 * i, 2010 + i)
                                            for i in range(6)) + " ET\n"
    swatch = "q 40 0 0 40 300 560 cm /Im1 Do Q\n"
    caption = show(["Figure 1: Rainfall by year."], top=470)
    lines = prose(3)
    # Drawn in the SVG when images are written, a placeholder beside it when
    # they are not, and beside the labels when the drawing is left out.
    pdf = pdf_with_image(bars + axes + swatch + labels + caption + "\n" + show(lines, top=440))
    for images, kwargs, drawn_in_svg in ((True, {}, True), (False, {}, False),
                                         (True, {"vector_figures": False}, False)):
        html = quirelle.from_bytes(pdf, images=images).to_html(**kwargs)
        assert html.count("<figure") == 1 and html.count("<figcaption>") == 1, (images, kwargs, html)
        figure = re.search(r"<figure.*?</figure>", html, flags=re.S).group(0)
        assert "<figcaption>Figure 1: Rainfall by year.</figcaption>" in figure
        svg = re.search(r"<svg.*?</svg>", figure, flags=re.S)
        assert (svg is not None) == kwargs.get("vector_figures", True)
        if drawn_in_svg:
            assert '<image href="data:image/' in svg.group(0) and "<img" not in html
        elif images:
            assert figure.count('<img src="data:image/') == 1
        else:
            assert figure.count("<image 1>") == 1 and "<image" not in svg.group(0)
        assert_all_in_flow(html.replace(figure, ""), lines)


def test_bars_painted_as_small_images_join_their_chart():
    # A chart whose axes, ticks, trend curve and labels are paths and text,
    # and whose six bars are images 12 points wide standing on the axis,
    # rising above the other paths. A small image beside the text, in no
    # drawing, stays out.
    axes = "110 500 m 360 500 l S 110 500 m 110 560 l S " + "".join(
        "{} 500 m {} 495 l S ".format(126 + 40 * i, 126 + 40 * i) for i in range(6)) + \
        "110 510 m 150 540 200 520 250 530 c 300 545 330 520 360 540 c S\n"
    bars = "".join("q 12 0 0 {} {} 500 cm /Im1 Do Q\n".format(150 - 20 * i, 120 + 40 * i) for i in range(6))
    icon = "q 10 0 0 10 72 300 cm /Im1 Do Q\n"
    labels = "0 g BT /F1 7 Tf " + " ".join("1 0 0 1 {} 486 Tm ({}) Tj".format(118 + 40 * i, 2010 + i)
                                            for i in range(6)) + " ET\n"
    caption = show(["Figure 1: Rainfall by year."], top=470)
    lines = prose(3)
    pdf = pdf_with_image(axes + bars + icon + labels + caption + "\n" + show(lines, top=440))
    html = quirelle.from_bytes(pdf).to_html()
    assert html.count("<figure") == 1 and html.count("<img") == 0
    figure = re.search(r"<figure.*?</figure>", html, flags=re.S).group(0)
    assert figure.count('<image href="data:image/') == 6
    assert "<figcaption>Figure 1: Rainfall by year.</figcaption>" in figure
    assert_all_in_flow(html.replace(figure, ""), lines)


def test_a_turned_block_on_an_upright_page_is_read_after_the_page_text():
    # Twelve upright lines, and three lines set up the page's left margin.
    page, side = prose(12), ["side note number {} set up the margin".format(i) for i in range(3)]
    ops = [show(page, x=100), "0 g BT /F1 9 Tf"]
    for i, line in enumerate(side):
        ops.append("0 1 -1 0 {} 300 Tm {} Tj".format(40 + 11 * i, pdf_string(line)))
    html = html_of("\n".join(ops + ["ET"]))
    text = " ".join(flow(html).split())
    where = [text.find(line) for line in page + side]
    assert -1 not in where and where == sorted(where), text



def test_a_drawing_whose_labels_line_up_stays_one_figure_with_its_own_caption():
    # A listing set as text with its caption, then a drawing with bars and a
    # curve whose twelve labels line up three to a row like the cells of a
    # table, and the drawing's own caption under it.
    listing = show(["for (var i = 2; i < 100; ++i) {", "primes[i] = true;", "}"], top=720)
    listing_caption = show(["Figure 1: Sample program."], top=670)
    bars = "".join("{} 480 20 {} re f\n".format(120 + 55 * i, 20 + 12 * i) for i in range(6))
    axes = "100 480 m 460 480 l S 100 480 m 100 640 l S\n"
    curve = "100 540 m " + " ".join("{} 630 {} 520 {} {} c".format(105 + 40 * i, 125 + 40 * i, 140 + 40 * i,
                                                                   550 + 10 * (i % 3)) for i in range(8)) + " S\n"
    names = [["Interpret", "Monitor", "Record"], ["Compile", "Enter", "Leave"], ["Execute", "Abort", "Finish"],
             ["Blacklist", "Exit", "Trace"]]
    labels = "0 g BT /F1 9 Tf " + " ".join("1 0 0 1 {} {} Tm ({}) Tj".format(120 + 120 * c, 590 - 25 * r, name)
                                           for r, row in enumerate(names) for c, name in enumerate(row)) + " ET\n"
    caption = show(["Figure 2: Time spent in each state."], top=466)
    lines = prose(3)
    html = html_of(listing + "\n" + listing_caption + "\n" + bars + axes + curve + labels + caption + "\n" +
                   show(lines, top=430))
    assert "<table" not in html
    assert html.count("<svg") == 1
    figure = re.search(r"<figure[^>]*><svg.*?</figure>", html, flags=re.S).group(0)
    assert "<figcaption>Figure 2: Time spent in each state.</figcaption>" in figure
    assert ">Monitor<" in figure and "Monitor" not in flow(html)
    assert "Figure 1: Sample program." in flow(html)
    assert_all_in_flow(html.replace(figure, ""), lines)
