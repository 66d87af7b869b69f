"""Images coded with CCITT fax (Group 3 and 4), JBIG2 and JPEG 2000 decode to
the pixels they were made from, and damaged ones give no image, never a
crash. The fax data comes from libtiff's encoder (through Pillow), JPEG 2000
from OpenJPEG's (through Pillow); the JBIG2 streams are written here around
Group 4 data (JBIG2's MMR coding is Group 4), and one real file with a
symbol dictionary in JBIG2Globals is kept in tests/data."""

import base64
import io
import os
import re
import struct

import pytest

import quirelle
from pdf_writer import PdfWriter, ref

Image = pytest.importorskip("PIL.Image")
ImageDraw = pytest.importorskip("PIL.ImageDraw")
TiffImagePlugin = pytest.importorskip("PIL.TiffImagePlugin")

DATA = os.path.join(os.path.dirname(__file__), "..", "data")
WIDTH, HEIGHT = 203, 57


def pattern():
    """A bilevel test card: a box, a few letters, a diagonal, drawn as 1
    pixels, which libtiff codes as the fax's black runs."""
    im = Image.new("1", (WIDTH, HEIGHT), 0)
    draw = ImageDraw.Draw(im)
    draw.rectangle((10, 5, 60, 40), fill=1)
    draw.text((70, 10), "Fax 2026", fill=1)
    draw.line((0, HEIGHT - 1, WIDTH - 1, 0), fill=1)
    return im


def fax_data(im, compression, t4_options=None):
    """The single strip libtiff writes for `im`."""
    out = io.BytesIO()
    info = TiffImagePlugin.ImageFileDirectory_v2()
    info[278] = im.height  # one strip
    if t4_options is not None:
        info[292] = t4_options
    im.save(out, "TIFF", compression=compression, tiffinfo=info)
    tiff = Image.open(io.BytesIO(out.getvalue()))
    (offset,), (length,) = tiff.tag_v2[273], tiff.tag_v2[279]
    return out.getvalue()[offset:offset + length]


def image_page_pdf(data, entries, filters):
    """One page showing one image XObject over the whole page."""
    w = PdfWriter()
    catalog, pages = w.reserve(), w.reserve()
    image = w.add_stream(data, "/Type /XObject /Subtype /Image " + entries, filters=filters)
    content = w.add_stream("q 406 0 0 114 0 0 cm /Im Do Q")
    page = w.add("<< /Type /Page /Parent {} /MediaBox [0 0 406 114] /Resources << /XObject << /Im {} >> >> "
                 "/Contents {} >>".format(ref(pages), ref(image), ref(content)))
    w.add("<< /Type /Pages /Kids [{}] /Count 1 >>".format(ref(page)), pages)
    w.add("<< /Type /Catalog /Pages {} >>".format(ref(pages)), catalog)
    return w.tobytes(catalog)


def shown_images(pdf_bytes):
    html = quirelle.from_bytes(pdf_bytes, mode="page").to_html()
    return [Image.open(io.BytesIO(base64.b64decode(uri)))
            for uri in re.findall(r'src="data:image/png;base64,([A-Za-z0-9+/=]+)"', html)]


def grey_pixels(im):
    return list(im.convert("L").tobytes())


def expected_pixels(im):
    """The pattern as shown: black ink on white."""
    return [255 - p for p in im.convert("L").tobytes()]


FAX_CASES = [
    # (name, compression, T4Options, DecodeParms entries)
    ("group 4", "group4", None, "/K -1"),
    ("group 3 1-D with end-of-line codes", "group3", 0, "/K 0"),
    ("group 3 2-D", "group3", 1, "/K 1"),
    ("group 3 1-D byte-aligned", "group3", 4, "/K 0 /EncodedByteAlign true"),
    ("group 3 2-D byte-aligned", "group3", 5, "/K 2 /EncodedByteAlign true"),
]


@pytest.mark.parametrize("name,compression,t4,parms", FAX_CASES, ids=[c[0] for c in FAX_CASES])
def test_fax_images_decode_to_their_pixels(name, compression, t4, parms):
    im = pattern()
    data = fax_data(im, compression, t4)
    entries = "/Width {} /Height {} /ColorSpace /DeviceGray /BitsPerComponent 1 " \
              "/DecodeParms << {} /Columns {} /Rows {} >>".format(WIDTH, HEIGHT, parms, WIDTH, HEIGHT)
    (shown,) = shown_images(image_page_pdf(data, entries, "/CCITTFaxDecode"))
    assert shown.size == (WIDTH, HEIGHT)
    assert grey_pixels(shown) == expected_pixels(im), name


def test_fax_parameters_black_is_1_decode_and_missing_rows():
    im = pattern()
    data = fax_data(im, "group4")
    inverted = [255 - p for p in expected_pixels(im)]
    base = "/Width {} /Height {} /BitsPerComponent 1 ".format(WIDTH, HEIGHT)
    cases = [
        # BlackIs1: the fax's black runs become 1 samples, white in DeviceGray.
        (base + "/ColorSpace /DeviceGray /DecodeParms << /K -1 /Columns {} /BlackIs1 true >>".format(WIDTH),
         inverted),
        # Decode [1 0] turns it back.
        (base + "/ColorSpace /DeviceGray /Decode [1 0] /DecodeParms << /K -1 /Columns {} /BlackIs1 true >>"
         .format(WIDTH), expected_pixels(im)),
        # An image mask paints its 0 samples.
        (base + "/ImageMask true /DecodeParms << /K -1 /Columns {} >>".format(WIDTH), expected_pixels(im)),
    ]
    for entries, pixels in cases:
        (shown,) = shown_images(image_page_pdf(data, entries, "/CCITTFaxDecode"))
        assert grey_pixels(shown) == pixels, entries
    # A stream cut in half keeps its top rows; the rest is white.
    entries = base + "/ColorSpace /DeviceGray /DecodeParms << /K -1 /Columns {} >>".format(WIDTH)
    (shown,) = shown_images(image_page_pdf(data[:len(data) // 2], entries, "/CCITTFaxDecode"))
    got, want = grey_pixels(shown), expected_pixels(im)
    assert got[:WIDTH * 5] == want[:WIDTH * 5]
    assert got[-WIDTH:] == [255] * WIDTH


def jbig2_segment(number, kind, data, page=1):
    return struct.pack(">IBBBI", number, kind, 0, page, len(data)) + data


def jbig2_mmr_page(g4, width, height):
    """An embedded JBIG2 stream: page information, one immediate lossless
    generic region coded MMR (Group 4), end of page."""
    page_info = struct.pack(">IIIIBH", width, height, 0, 0, 0, 0)
    region = struct.pack(">IIIIB", width, height, 0, 0, 0) + b"\x01" + g4
    return (jbig2_segment(0, 48, page_info) + jbig2_segment(1, 39, region) + jbig2_segment(2, 49, b""))


def test_jbig2_images():
    im = pattern()
    # The fax's black runs are JBIG2's 1 bits; the filter gives them as 0 samples.
    g4 = fax_data(im, "group4")
    entries = "/Width {} /Height {} /ColorSpace /DeviceGray /BitsPerComponent 1".format(WIDTH, HEIGHT)
    (shown,) = shown_images(image_page_pdf(jbig2_mmr_page(g4, WIDTH, HEIGHT), entries, "/JBIG2Decode"))
    assert grey_pixels(shown) == expected_pixels(im)


def test_jbig2_with_globals():
    # pdfminer.six's sample: a scanned page whose symbols live in JBIG2Globals.
    with open(os.path.join(DATA, "pdfminer-pdf-with-jbig2.pdf"), "rb") as f:
        (shown,) = shown_images(f.read())
    assert shown.size == (3296, 2551)
    pixels = grey_pixels(shown)
    black = sum(1 for p in pixels if p == 0)
    # Checked against poppler's rendering of the page: a text page, about
    # 0.7% black; without the globals' symbols it would be blank.
    assert black == 62742


@pytest.mark.parametrize("mode", ["L", "RGB"])
def test_jpx_images(mode):
    im = Image.new(mode, (37, 23))
    im.putdata([((x * 7) % 256, (y * 11) % 256, (x * y) % 256)[:len(mode)] if mode == "RGB" else (x * 7 + y) % 256
                for y in range(23) for x in range(37)])
    out = io.BytesIO()
    im.save(out, "JPEG2000")  # lossless by default
    entries = "/Width 37 /Height 23 /BitsPerComponent 8"
    (shown,) = shown_images(image_page_pdf(out.getvalue(), entries, "/JPXDecode"))
    assert shown.mode == mode
    assert shown.tobytes() == im.tobytes()


@pytest.mark.parametrize("filters,entries", [
    ("/CCITTFaxDecode", "/DecodeParms << /K -1 /Columns 203 >>"),
    ("/CCITTFaxDecode", "/DecodeParms << /K 1 /Columns 0 >>"),
    ("/CCITTFaxDecode", "/DecodeParms << /K 0 /Columns 99999999 /Rows 99999999 >>"),
    ("/JBIG2Decode", "/DecodeParms << /JBIG2Globals 999 0 R >>"),
    ("/JPXDecode", ""),
    ("[/FlateDecode /JPXDecode]", ""),
])
def test_damaged_coded_images_give_no_image(filters, entries):
    garbage = bytes((i * 73 + 11) % 256 for i in range(3000))
    for data in (b"", garbage, b"\x00" * 500, b"\xff" * 500):
        pdf = image_page_pdf(data, "/Width 203 /Height 57 /ColorSpace /DeviceGray /BitsPerComponent 1 " + entries,
                             filters)
        for im in shown_images(pdf):
            assert im.size in ((203, 57), (0, 0))  # some garbage is a valid, if meaningless, fax
