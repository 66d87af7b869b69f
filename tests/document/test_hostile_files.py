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
