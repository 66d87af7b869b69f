"""Plain text in reading order, and the hybrid rule."""

import re

import pytest

import quirelle
from fixture_files import data_file
from pdf_writer import simple_pdf

PLAIN = {"F1": "<< /Type /Font /Subtype /Type1 /BaseFont /Foo >>"}


def show(*items, size=10):
    """Text objects for (x, y, text) items."""
    return " ".join("BT /F1 {} Tf {} {} Td ({}) Tj ET".format(size, x, y, t) for x, y, t in items)


def text_of(content, fonts=PLAIN):
    return quirelle.from_bytes(simple_pdf([content], fonts=fonts)).extract_page_text(1)


def test_spacing_between_words_on_one_baseline():
    # "ab" is 10 wide at size 10: a gap of 1 (<= 2) joins, a gap of 3 separates
    assert text_of(show((0, 0, "ab"), (11, 0, "cd"))) == "abcd"
    assert text_of(show((0, 0, "ab"), (13, 0, "cd"))) == "ab cd"
    assert text_of(show((0, 0, "ab "), (30, 0, "cd"))) == "ab cd"  # no second space


def test_two_columns_come_out_column_by_column():
    left = [(72, 700 - 12 * i, "left{}".format(i)) for i in range(10)]
    right = [(302, 700 - 12 * i, "right{}".format(i)) for i in range(10)]
    text = text_of(show(*(left + right)))
    lines = text.split("\n")
    assert lines == ["left{}".format(i) for i in range(10)] + ["right{}".format(i) for i in range(10)]


def test_single_character_pages_use_the_fallback():
    # The engine reads "A" only; the fallback reads the same and gives it back.
    assert text_of(show((0, 0, "A"))) == "A"
    assert text_of(show((0, 0, "AB"))) == "AB"


@pytest.mark.parametrize("encoding, expected", [
    # Byte 0x93 is a curly quote in WinAnsi and MacRoman's ì; a font that
    # names no encoding reads it as its code point, but never as a C1
    # control: there WinAnsi is what producers mean.
    ("/Encoding /WinAnsiEncoding", "\u201cx"),
    ("/Encoding /MacRomanEncoding", "\u00ecx"),
    ("/Encoding << /BaseEncoding /WinAnsiEncoding /Differences [120 /y] >>", "\u201cy"),
    ("", "\u201cx"),
])
def test_engine_reads_the_named_base_encoding(encoding, expected):
    fonts = {"F1": "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica {} >>".format(encoding)}
    pdf = quirelle.from_bytes(simple_pdf(["BT /F1 10 Tf 0 0 Td (\\223x) Tj ET"], fonts=fonts))
    assert pdf.extract_page_text(1) == expected


def test_pages_the_engine_cannot_read_use_the_fallback():
    # The two-byte font's ToUnicode map covers none of the codes shown, so the
    # engine decodes nothing; the fallback reads the codes as characters.
    from pdf_writer import PdfWriter, ref
    w = PdfWriter()
    catalog, pages = w.reserve(), w.reserve()
    cmap = w.add_stream("beginbfchar <0001> <0041> endbfchar")
    font = w.add("<< /Type /Font /Subtype /Type0 /BaseFont /Foo /Encoding /Identity-H /ToUnicode {} "
                 "/DescendantFonts [<< /Subtype /CIDFontType2 >>] >>".format(ref(cmap)))
    content = w.add_stream("BT /F1 10 Tf 0 0 Td <00480065006C006C006F> Tj ET")
    page = w.add("<< /Type /Page /Parent {} /Resources << /Font << /F1 {} >> >> /Contents {} >>".format(
        ref(pages), ref(font), ref(content)))
    w.add("<< /Type /Pages /Kids [{}] /Count 1 >>".format(ref(page)), pages)
    w.add("<< /Type /Catalog /Pages {} >>".format(ref(pages)), catalog)
    pdf = quirelle.from_bytes(w.tobytes(catalog))
    assert pdf._mine_text() == "\n"
    assert pdf.extract_page_text(1) == "Hello"
    assert pdf.extract_text() == "Hello\n"


def test_extract_text_ends_every_page_with_a_newline():
    data = simple_pdf([show((0, 0, "one")), "", show((0, 0, "three"))], fonts=PLAIN)
    pdf = quirelle.from_bytes(data)
    assert pdf.extract_text() == "one\n\nthree\n"
    assert pdf._mine_text() == "one\n\nthree\n"
    assert pdf.extract_page_text(2) == ""


def test_empty_document():
    from pdf_writer import PdfWriter
    w = PdfWriter()
    w.add("<< /Type /Catalog /Pages 2 0 R >>")
    w.add("<< /Type /Pages /Kids [] /Count 0 >>")
    pdf = quirelle.from_bytes(w.tobytes(1))
    assert (pdf.page_count(), pdf.extract_text(), pdf._mine_text()) == (0, "", "")


def test_real_text():
    text = quirelle.open(data_file("pdfminer-simple5.pdf")).extract_text()
    assert "Heading" in text


def math_font_pdf(encoding=""):
    """A CMSY-like font whose codes 0x38 and 0x32 are universal and element in
    its compact program's own encoding, beside a Helvetica for the letters."""
    from pdf_writer import PdfWriter, ref
    w = PdfWriter()
    catalog, pages = w.reserve(), w.reserve()
    with open(data_file("math-symbols.cff"), "rb") as f:
        program = w.add_stream(f.read(), "/Subtype /Type1C")
    descriptor = w.add("<< /Type /FontDescriptor /FontName /ABCDEF+CMSY10 /Flags 4 /FontFile3 {} >>".format(
        ref(program)))
    math = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+CMSY10 /FirstChar 0 /LastChar 127 "
                 "/FontDescriptor {} {} >>".format(ref(descriptor), encoding))
    text = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    content = w.add_stream("BT /M 10 Tf 72 700 Td (8) Tj /T 10 Tf 10 0 Td (x, y) Tj /M 10 Tf 30 0 Td (2) Tj "
                           "/T 10 Tf 10 0 Td (X) Tj ET")
    page = w.add("<< /Type /Page /Parent {} /MediaBox [0 0 612 792] /Resources << /Font << /M {} /T {} >> >> "
                 "/Contents {} >>".format(ref(pages), ref(math), ref(text), ref(content)))
    w.add("<< /Type /Pages /Kids [{}] /Count 1 >>".format(ref(page)), pages)
    w.add("<< /Type /Catalog /Pages {} >>".format(ref(pages)), catalog)
    return w.tobytes(catalog)


@pytest.mark.parametrize("encoding, expected", [
    # No Encoding: the program's own encoding names the glyphs.
    ("", "\u2200 x, y \u2208 X"),
    # Differences take precedence over the program.
    ("/Encoding << /Differences [50 /notelement 56 /existential] >>", "\u2203 x, y \u2209 X"),
])
def test_compact_font_program_gives_its_glyph_names(encoding, expected):
    assert quirelle.from_bytes(math_font_pdf(encoding)).extract_page_text(1) == expected


def test_tex_accents_combine_with_their_letters():
    pdf = quirelle.open(data_file("ot1-accents.pdf"))
    words = "kr\u00e1tk\u00e1 \u010desk\u00fd \u00c9l\u00e8ve ge\u00fcbt \u00eele na\u00efve"
    assert pdf.extract_page_text(1).split("\n")[0] == words
    assert "<p>{}</p>".format(words) in pdf.to_html()


def pages_of_one_drawing(boxes, content):
    """Pages that all draw `content`, each showing the part its MediaBox
    frames."""
    from pdf_writer import HELVETICA, PdfWriter, ref
    w = PdfWriter()
    catalog, pages = w.reserve(), w.reserve()
    font, stream = w.add(HELVETICA), w.add_stream(content)
    kids = [w.add("<< /Type /Page /Parent {} /MediaBox [{}] /Resources << /Font << /F1 {} >> >> /Contents {} >>"
                  .format(ref(pages), " ".join(map(str, box)), ref(font), ref(stream))) for box in boxes]
    w.add("<< /Type /Pages /Kids [{}] /Count {} >>".format(" ".join(ref(k) for k in kids), len(kids)), pages)
    w.add("<< /Type /Catalog /Pages {} >>".format(ref(pages)), catalog)
    return quirelle.from_bytes(w.tobytes(catalog))


def test_text_outside_the_page_is_another_pages():
    # A voucher drawn once and shown in two halves, one per page.
    drawing = show((50, 700, "Left half of the voucher"), (350, 700, "Right half of the voucher"),
                   (50, 300, "Lower left part"))
    doc = pages_of_one_drawing([(0, 500, 300, 792), (300, 500, 612, 792)], drawing)
    assert [doc.extract_page_text(n).strip() for n in (1, 2)] == ["Left half of the voucher",
                                                                   "Right half of the voucher"]
    body = re.sub(r"<nav>.*?</nav>|<[^>]+>", " ", doc.to_html(), flags=re.S)
    assert body.count("Left half of the voucher") == 1 and body.count("Right half of the voucher") == 1
    # A word run past the side on a line that is seen stays with it, and a
    # box that frames none of the text is taken to be wrong.
    assert pages_of_one_drawing([(0, 0, 300, 792)], show((195, 700, "A line seen up to its"), (305, 700, "tail"))) \
        .extract_page_text(1).strip() == "A line seen up to its tail"
    assert pages_of_one_drawing([(0, 0, 40, 40)], drawing).extract_page_text(1).count("voucher") == 2
