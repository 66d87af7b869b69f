"""Files made to attack a reader's stack, time and memory: each opens, or is
refused with the documented error, and reads in proportion to its size."""

import zlib

import pytest

import quirelle
from pdf_writer import HELVETICA, PdfWriter, deep_page_tree, ref, simple_pdf, text_page


def without_trailer(pages):
    data = simple_pdf([text_page([text]) for text in pages])
    return data[:data.index(b"\nxref\n") + 1]


def test_trailer_recovery_reads_past_long_runs_of_spaces():
    spaces = b" " * 100000
    # With or without a Root reference at the end, the scan finds the catalog.
    for tail in (b"/Root" + spaces, b"/Root" + spaces + b"1 0 R" + spaces):
        assert quirelle.from_bytes(without_trailer(["one"]) + tail).extract_text() == "one\n"


def test_a_page_tree_fifty_thousand_levels_deep():
    pdf = quirelle.from_bytes(deep_page_tree(50000))
    assert pdf.page_count() == 1
    assert pdf.extract_text() == "deep page\n"


def deflated_twice_with_padding(data, megabytes):
    """The data followed by that many MB of spaces, deflated twice."""
    inner = zlib.compressobj(1)
    parts = [inner.compress(data)] + [inner.compress(b" " * (1 << 20)) for _ in range(megabytes)]
    return zlib.compress(b"".join(parts) + inner.flush()), "[/FlateDecode /FlateDecode]"


def one_page_with_packed(packed):
    """Objects: 1 catalog, 2 pages, 3 page, 4 content, 5 info; those named in
    `packed` sit in an object stream that inflates past the decode bound."""
    w = PdfWriter()
    w.add("<< /Type /Catalog /Pages 2 0 R >>")
    w.add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
    w.add("<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 {} >> >> /Contents 4 0 R >>".format(HELVETICA))
    w.add_stream(text_page(["readable"]))
    w.add("<< /Producer (a bomb) >>")
    return w.tobytes_packed(1, packed, lambda data: deflated_twice_with_padding(data, 257))


def test_streams_read_while_loading_obey_the_decode_bound():
    # Pages behind the bomb: refused, not an empty document.
    with pytest.raises(ValueError, match="^parse failed: decoded stream exceeds the size limit"):
        quirelle.from_bytes(one_page_with_packed({1, 2, 3}))
    # Only an unused object behind it: the rest opens.
    pdf = quirelle.from_bytes(one_page_with_packed({5}))
    assert pdf.extract_text() == "readable\n"
    # A cross-reference stream that is a bomb: the objects are found by recovery.
    body = without_trailer(["recovered"])
    xref, filters = deflated_twice_with_padding(b"", 257)
    data = body + b"9 0 obj\n<< /Type /XRef /Size 10 /W [1 4 2] /Root 1 0 R /Filter %s /Length %d >>\nstream\n" % (
        filters.encode(), len(xref)) + xref + b"\nendstream\nendobj\nstartxref\n%d\n%%%%EOF\n" % len(body)
    assert quirelle.from_bytes(data).extract_text() == "recovered\n"


def test_one_image_on_many_pages_is_one_bytes_object():
    w = PdfWriter()
    catalog, pages = w.reserve(), w.reserve()
    pixels = w.add_stream(b"\x00\xff", "/Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8")
    drawing = w.add_stream("/Im1 Do")
    page = "<< /Type /Page /Parent {} /Resources << /XObject << /Im1 {} >> >> /Contents {} >>".format(
        ref(pages), ref(pixels), ref(drawing))
    kids = [w.add(page) for _ in range(3)]
    w.add("<< /Type /Pages /Kids [{}] /Count 3 >>".format(" ".join(ref(k) for k in kids)), pages)
    w.add("<< /Type /Catalog /Pages {} >>".format(ref(pages)), catalog)
    images = quirelle.from_bytes(w.tobytes(catalog)).extract_images()
    assert [d["page"] for d in images] == [1, 2, 3]
    assert images[0]["data"] == b"\x00\xff"
    assert all(d["data"] is images[0]["data"] for d in images)


@pytest.mark.parametrize("repeated", [b"9 0 obj (", b"9 0 obj <", b"9 0 obj [", b"trailer("])
def test_recovery_scan_reads_each_byte_a_bounded_number_of_times(repeated):
    # Every candidate of a file without a table used to be parsed up to the
    # end of the file (or 256 levels deep): hours for these 1.8 MB.
    data = without_trailer(["found"]) + repeated * 200000
    assert quirelle.from_bytes(data).extract_text() == "found\n"


def deflated_zeros(megabytes):
    z = zlib.compressobj(9)
    return b"".join([z.compress(b"\0" * (1 << 20)) for _ in range(megabytes)] + [z.flush()])


def test_cross_reference_rows_far_beyond_the_objects_of_the_file():
    # /W [0 1 0] over 16 MB: 16 million rows that all point at the header.
    # The table is no guide; the objects are found where they are.
    body = without_trailer(["rows"])
    rows = deflated_zeros(16)
    data = body + b"9 0 obj\n<< /Type /XRef /Size 16777216 /W [0 1 0] /Root 1 0 R /Filter /FlateDecode " \
        b"/Length %d >>\nstream\n" % len(rows) + rows + b"\nendstream\nendobj\nstartxref\n%d\n%%%%EOF\n" % len(body)
    assert quirelle.from_bytes(data).extract_text() == "rows\n"
    # A sound table followed by 8 million free rows for objects that never were.
    w, catalog = document_with_text("free rows")
    sound = w.tobytes(catalog)
    xref_at = sound.index(b"\nxref\n") + 1
    table = sound[xref_at:sound.index(b"trailer")]
    free = b"1000 8000000\n" + b"0000000000 65535 f \n" * 8000000
    data = sound[:xref_at] + table + free + sound[sound.index(b"trailer"):]
    assert quirelle.from_bytes(data).extract_text() == "free rows\n"


def document_with_text(text, fonts=None):
    from pdf_writer import document
    return document([text_page([text])], fonts=fonts)


def test_one_hidden_stream_named_by_a_thousand_sections_is_read_once():
    # 1,024 table sections chained by Prev all name the same cross-reference
    # stream of 64 MB of free rows as their XRefStm.
    body = without_trailer(["hybrid"])
    rows = deflated_zeros(64)
    out = bytearray(body)
    stream_at = len(out)
    out += b"20 0 obj\n<< /Type /XRef /Size 9586981 /W [1 4 2] /Filter /FlateDecode /Length %d >>\nstream\n" % len(
        rows) + rows + b"\nendstream\nendobj\n"
    table_rows = classic_rows(body)
    previous = None
    for _ in range(1024):
        at = len(out)
        out += table_rows + b"trailer\n<< /Size 21 /Root 1 0 R /XRefStm %d %s>>\n" % (
            stream_at, b"/Prev %d " % previous if previous is not None else b"")
        previous = at
    out += b"startxref\n%d\n%%%%EOF\n" % previous
    assert quirelle.from_bytes(bytes(out)).extract_text() == "hybrid\n"


def classic_rows(body):
    """A classic table section for the objects written in `body`."""
    offsets = {}
    at = body.find(b" 0 obj")
    while at != -1:
        start = body.rfind(b"\n", 0, at) + 1
        offsets[int(body[start:at])] = start
        at = body.find(b" 0 obj", at + 1)
    rows = b"".join(b"%010d 00000 n \n" % offsets[n] for n in range(1, max(offsets) + 1))
    return b"xref\n0 %d\n0000000000 65535 f \n" % (max(offsets) + 1) + rows


def test_fonts_sharing_one_large_tounicode_map_read_it_once():
    # 100 fonts share one map that inflates to 64 MB; read once per call,
    # not once per font (minutes).
    cmap = (b"/CIDInit /ProcSet findresource begin 12 dict begin begincmap 1 begincodespacerange <00> <FF> "
            b"endcodespacerange 1 beginbfchar <41> <0058> endbfchar endcmap end end\n")
    z = zlib.compressobj(9)
    padded = z.compress(cmap) + b"".join(z.compress(b" " * (1 << 20)) for _ in range(64)) + z.flush()
    w = PdfWriter()
    catalog, pages = w.reserve(), w.reserve()
    tounicode = w.add_stream(padded, filters="/FlateDecode")
    fonts = " ".join("/F{} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode {} >>".format(
        i, ref(tounicode)) for i in range(100))
    content = w.add_stream(" ".join("BT /F{} 12 Tf 72 {} Td (A) Tj ET".format(i, 100 + 6 * i) for i in range(100)))
    page = w.add("<< /Type /Page /Parent {} /Resources << /Font << {} >> >> /Contents {} >>".format(
        ref(pages), fonts, ref(content)))
    w.add("<< /Type /Pages /Kids [{}] /Count 1 >>".format(ref(page)), pages)
    w.add("<< /Type /Catalog /Pages {} >>".format(ref(pages)), catalog)
    pdf = quirelle.from_bytes(w.tobytes(catalog))
    text = pdf.extract_page_text(1)
    assert text.count("X") == 100 and not text.replace("X", "").strip()
    assert "tounicode_len=1" in pdf.debug_page(1)


def test_pages_given_directly_never_take_the_number_of_an_object():
    # The file holds object 4294967295: numbers given to the direct pages
    # must not wrap around onto objects 1 to 4 and show their content.
    w = PdfWriter()
    catalog, pages = w.reserve(), w.reserve()
    first = w.add_stream(text_page(["first page"]))
    other = w.add_stream(text_page(["direct page"]))
    direct = "<< /Type /Page /Resources << /Font << /F1 {} >> >> /Contents {} >>".format(HELVETICA, ref(other))
    page = w.add("<< /Type /Page /Parent {} /Resources << /Font << /F1 {} >> >> /Contents {} >>".format(
        ref(pages), HELVETICA, ref(first)))
    w.add("<< /Type /Pages /Kids [{} {} {}] /Count 3 >>".format(ref(page), direct, direct), pages)
    w.add("<< /Type /Catalog /Pages {} >>".format(ref(pages)), catalog)
    data = w.tobytes(catalog)
    xref_at = data.index(b"\nxref\n") + 1
    last = b"4294967295 0 obj\nnull\nendobj\n"
    trailer_at = data.index(b"trailer")
    data = (data[:xref_at] + last + data[xref_at:trailer_at] + b"4294967295 1\n%010d 00000 n \n" % xref_at +
            data[trailer_at:data.rindex(b"startxref")] + b"startxref\n%d\n%%%%EOF\n" % (xref_at + len(last)))
    pdf = quirelle.from_bytes(data)
    assert [pdf.extract_page_text(n) for n in (1, 2, 3)] == ["first page", "direct page", "direct page"]


def test_a_chain_of_large_cross_reference_streams_is_read_within_a_budget():
    # The newest section is sound; 1,024 older ones chained by Prev each
    # inflate to 16 MB of free rows (16 GB in all).
    body = without_trailer(["chained"])
    rows = deflated_zeros(16)
    out = bytearray(body)
    previous = None
    for number in range(20, 1044):
        at = len(out)
        prev = b"/Prev %d " % previous if previous is not None else b""
        out += b"%d 0 obj\n<< /Type /XRef /Size 2396745 /W [1 4 2] %s/Filter /FlateDecode /Length %d >>\nstream\n" % (
            number, prev, len(rows)) + rows + b"\nendstream\nendobj\n"
        previous = at
    at = len(out)
    out += classic_rows(body) + b"trailer\n<< /Size 21 /Root 1 0 R /Prev %d >>\n" % previous
    out += b"startxref\n%d\n%%%%EOF\n" % at
    assert quirelle.from_bytes(bytes(out)).extract_text() == "chained\n"
