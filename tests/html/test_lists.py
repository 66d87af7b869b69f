"""Lists, code and page furniture as the whole conversion writes them: bullets
painted as shapes, items continued over a page break, listings that keep their
indentation, footers whose page number changes and paragraphs the layout
repeats."""

import re

import pytest

import quirelle
from pdf_writer import pdf_string, simple_pdf

ITEMS = ["Set up the lathe before turning", "Sharpen the gouges on the grinder", "Sand and finish with oil"]


def show(lines, x=90, top=700, size=11, leading=15, font="F1"):
    ops = ["0 g BT /{} {} Tf".format(font, size)]
    for i, line in enumerate(lines):
        ops.append("1 0 0 1 {} {} Tm {} Tj".format(x, top - i * leading, pdf_string(line)))
    return "\n".join(ops + ["ET"])


def disc(x, y, r=2):
    """A filled circle of radius r centred on (x, y), drawn as four curves."""
    k = 0.552 * r
    return ("{x0} {y} m {x0} {ya} {xb} {y1} {x} {y1} c {xc} {y1} {x1} {ya} {x1} {y} c "
            "{x1} {yb} {xc} {y0} {x} {y0} c {xb} {y0} {x0} {yb} {x0} {y} c f\n").format(
        x=x, y=y, x0=x - r, x1=x + r, y0=y - r, y1=y + r, xb=x - k, xc=x + k, ya=y + k, yb=y - k)


def items_of(html):
    return [re.sub(r"<[^>]+>", "", li).strip() for li in re.findall(r"<li>(.*?)</li>", html)]


def to_html(pages, **kwargs):
    """The pages converted, the first under a title of its own so that no
    line of the fixture is taken for the document's title."""
    title = "0 g BT /F1 20 Tf 1 0 0 1 72 760 Tm (Course Notes) Tj ET\n"
    return quirelle.from_bytes(simple_pdf([title + pages[0]] + pages[1:], **kwargs)).to_html()


@pytest.mark.parametrize("shape", [
    lambda y: disc(80, y + 4),                 # Chromium's disc
    lambda y: "78 {} 4 4 re f\n".format(y + 2),  # a filled square
    lambda y: "0.5 w {}".format(disc(80, y + 4).replace(" c f\n", " c S\n")),  # a stroked circle
])
def test_bullets_painted_as_shapes_make_a_list(shape):
    intro = show(["What you will learn in this course"], x=72, top=730)
    bullets = "".join(shape(700 - 15 * i) for i in range(3))
    html = to_html([intro + "\n" + bullets + show(ITEMS)])
    assert "<ul>" in html
    assert items_of(html) == ITEMS


def test_a_dot_inside_a_line_is_no_bullet():
    # The shape stands between words of one line, not before its start.
    text = show(["Prices fall", "and rise again"], x=72) + "\n" + show(["as the market turns"], x=142)
    html = to_html([text + "\n" + disc(136, 704)])
    assert "<li>" not in html


def test_numbered_items_continue_over_a_page_break():
    first = show(["Follow these steps:", "1. Mount the controller on a wall", "2. Connect the battery cables"],
                 x=72, top=120)
    second = show(["3. Connect the solar array", "4. Connect the load last", "", "Then switch it on."],
                  x=72, top=740)
    html = to_html([first, second])
    assert items_of(html) == ["Mount the controller on a wall", "Connect the battery cables",
                              "Connect the solar array", "Connect the load last"]
    assert html.count("<ol") == 1 and "<ol>" in html


def test_a_list_numbered_from_three_starts_at_three():
    # The first items stand on a page the excerpt leaves out.
    html = to_html([show(["3. Connect the solar array", "4. Connect the load last", "", "Then switch it on."],
                         x=72, top=700)])
    assert '<ol start="3"><li>Connect the solar array</li><li>Connect the load last</li></ol>' in html, html


def test_nested_items_by_indent():
    outer = show(["\x95 Battery types supported", "\x95 Interfaces"], x=72, top=700, leading=45)
    inner = show(["\x95 flooded and sealed lead-acid", "\x95 lithium iron phosphate"], x=100, top=685)
    html = to_html([outer + "\n" + inner])
    assert re.search(r"<li>Battery types supported<ul><li>flooded and sealed lead-acid</li>"
                     r"<li>lithium iron phosphate</li></ul></li><li>Interfaces</li>", html), html


COURIER = ("<< /Type /Font /Subtype /Type1 /BaseFont /Courier /FirstChar 32 /LastChar 126 /Widths [{}] >>"
           .format(" ".join(["600"] * 95)))
HELVETICA = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"


def test_a_listing_keeps_its_indentation_and_stays_apart_from_the_text_before():
    # Courier advances 0.6 em: 6 points at size 10, so 24 points are four spaces.
    listing = [(72, "def liveness(blocks):"), (96, "changed = True"), (96, "while changed:"),
               (120, "changed = step(blocks)"), (96, "return blocks")]
    code = "0 g BT /F2 10 Tf\n" + "".join("1 0 0 1 {} {} Tm {} Tj\n".format(x, 640 - 12 * i, pdf_string(t))
                                         for i, (x, t) in enumerate(listing)) + "ET\n"
    text = show(["The analysis runs until nothing changes, as follows"], x=72, top=654, size=10, leading=12)
    html = to_html([text + "\n" + code], fonts={"F1": HELVETICA, "F2": COURIER})
    assert "<p>The analysis runs until nothing changes, as follows</p><pre><code>" in html
    assert ("def liveness(blocks):\n    changed = True\n    while changed:\n        changed = step(blocks)\n"
            "    return blocks\n</code></pre>") in html


def test_prose_that_quotes_code_stays_in_its_paragraph():
    # "unless strict = TRUE." is two thirds typewriter and still prose.
    prose = ("0 g BT /F1 10 Tf 1 0 0 1 72 700 Tm (Abbreviate the strings to at least the length asked, such) Tj\n"
             "1 0 0 1 72 688 Tm (unless ) Tj /F2 10 Tf (strict = TRUE.) Tj ET")
    html = to_html([prose], fonts={"F1": HELVETICA, "F2": COURIER})
    assert "<pre>" not in html
    assert re.search(r"<p>Abbreviate the strings .* such unless ?strict = TRUE.</p>", html), html


def test_running_footers_go_also_when_their_page_number_changes_and_inside_a_paragraph():
    words = "the plan sets out how people walk and cycle across the town every day of the year".split()
    pages = []
    for n in range(1, 5):
        body = ["{} {} sentence {} of page {}".format(words[(n + i) % 17], " ".join(words[:8]), i, n)
                for i in range(30)]
        header = show(["Plan directeur de transport actif"], x=72, top=745, size=9)
        footer = show(["Rapport final_2021 \xb7 page {}".format(n)], x=72, top=40, size=9)
        pages.append(header + "\n" + show(body, x=72, top=730, size=10, leading=12) + "\n" + footer)
    html = to_html(pages)
    assert "Rapport final" not in html
    assert "Plan directeur" not in html
    # Body lines stay, also those that differ only in their numbers but
    # stand at different heights.
    for n in range(1, 5):
        for i in range(30):
            assert html.count("sentence {} of page {}<".format(i, n)) + html.count(
                "sentence {} of page {} ".format(i, n)) == 1, (i, n)


def test_running_headers_that_name_the_page_entry_go_with_their_page_number():
    entries = ["abbreviate", "agrep", "all.equal", "anyNA", "aperm", "append"]
    pages, unnumbered = [], []
    for n, entry in enumerate(entries, start=1):
        body = show(["{} body line {} of the page about it".format(entry.capitalize(), i) for i in range(20)],
                    x=72, top=700, size=10, leading=12)
        header = show([entry], x=72, top=745, size=10) + "\n" + show([str(n)], x=520, top=745, size=10)
        pages.append(header + "\n" + body)
        unnumbered.append(show([entry], x=72, top=745, size=10) + "\n" + body)
    html = to_html(pages)
    for entry in entries:
        assert "<p>{}</p>".format(entry) not in html, html
        assert html.count("{} body line 7 of".format(entry.capitalize())) == 1
    # Without a page number beside them, words that change at the top of
    # each page are the page's own text.
    html = to_html(unnumbered)
    for entry in entries:
        assert entry in html, html


def test_a_line_on_two_pages_only_is_no_running_footer():
    pages = [show(["Body text of page {} that goes on".format(n), "Note kept on this page"], top=400)
             for n in (1, 2)]
    html = to_html(pages)
    assert html.count("Note kept on this page") == 2


@pytest.mark.parametrize("dx,dy", [(0.6, 0), (0.5, -0.5), (1.0, 0)])
def test_a_paragraph_drawn_twice_a_little_apart_is_written_once(dx, dy):
    # Fake bold and shadows print the text a second time, shifted.
    lines = ["This paragraph is printed with a shadow drawn a little to the right",
             "of the text itself, as some producers do for emphasis and bold."]
    html = to_html([show(lines, x=72, top=700) + "\n" + show(lines, x=72 + dx, top=700 + dy)])
    assert "<p>" + " ".join(lines) + "</p>" in html


def hanging_items(texts, top, leading=17, bullet_rise=0, bullet_size=11):
    """Bullets set apart from their text, as groff and word processors set
    them: the bullet at 72, the text hanging at 88."""
    ops = []
    for i, lines in enumerate(texts):
        y = top - i * leading
        ops.append("BT /F1 {} Tf 1 0 0 1 72 {} Tm (\x95) Tj ET".format(bullet_size, y + bullet_rise))
        for k, line in enumerate(lines):
            ops.append("BT /F1 11 Tf 1 0 0 1 88 {} Tm {} Tj ET".format(y - 13 * k, pdf_string(line)))
    return "\n".join(ops) + "\n"


def test_the_paragraph_after_a_list_is_no_part_of_its_last_item():
    items = hanging_items([["Learners start with handling lessons on a single bell."],
                           ["Rounds and call changes follow after a few weeks."],
                           ["Plain Hunt on the treble is usually the first method rung."]], top=700)
    after = show(["Most towers practise once a week and welcome visitors; ask at the"], x=99, top=700 - 3 * 17)
    after += "\n" + show(["church door before a practice night."], x=72, top=700 - 3 * 17 - 13)
    html = to_html([items + after])
    assert items_of(html) == ["Learners start with handling lessons on a single bell.",
                              "Rounds and call changes follow after a few weeks.",
                              "Plain Hunt on the treble is usually the first method rung."]
    assert "<p>Most towers practise once a week and welcome visitors; ask at the church door before a practice" \
        " night.</p>" in html, html


def test_a_bullet_raised_above_its_text_starts_an_item():
    # Smaller and 1.3 points higher, the bullet falls on a row of its own.
    items = hanging_items([["We validate the technique in a real interpreter."],
                           ["The loop body is short."]], top=694, bullet_rise=1.3, bullet_size=8)
    html = to_html([items])
    assert items_of(html) == ["We validate the technique in a real interpreter.", "The loop body is short."]
