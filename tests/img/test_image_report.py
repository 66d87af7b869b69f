"""extract_images: the images each page draws, found in its content, inside
Form XObjects and inline, with their bytes as stored and what it takes to
decode them."""

import zlib

import pytest

import quirelle
from pdf_writer import PdfWriter, ref


def images_document():
    w = PdfWriter()
    catalog, pages = w.reserve(), w.reserve()
    jpeg_bytes = zlib.compress(b"\xff\xd8\xff\xe0 not really a jpeg \xff\xd9")
    form = w.add_stream("0 0 m", "/Type /XObject /Subtype /Form /BBox [0 0 1 1]")
    jpeg = w.add_stream(jpeg_bytes, "/Type /XObject /Subtype /Image /Width 4 /Height 2 /ColorSpace /DeviceRGB "
                        "/BitsPerComponent 8", filters="[/FlateDecode /DCTDecode]")
    indexed = w.add_stream(b"\x00\x01", "/Subtype /Image /Width 2 /Height 1 /BitsPerComponent 8 "
                           "/ColorSpace [/Indexed /DeviceRGB 1 <000000FFFFFF>]")
    mask = w.add_stream(b"\x80", "/Subtype /Image /Width 1 /Height 1 /ImageMask true", filters="/CCITTFaxDecode")
    xobjects = "<< /A {} /B {} /C {} /D {} >>".format(ref(form), ref(jpeg), ref(indexed), ref(mask))
    draw_all = w.add_stream("q /A Do Q q /B Do Q q /C Do Q q /D Do Q")
    draw_one = w.add_stream("q 100 0 0 50 72 600 cm /Im Do Q")
    page1 = w.add("<< /Type /Page /Parent {} /Resources << /XObject {} >> /Contents {} >>".format(
        ref(pages), xobjects, ref(draw_all)))
    page2 = w.add("<< /Type /Page /Parent {} /Resources << /XObject << /Im {} >> >> /Contents {} >>".format(
        ref(pages), ref(jpeg), ref(draw_one)))
    w.add("<< /Type /Pages /Kids [{} {}] /Count 2 >>".format(ref(page1), ref(page2)), pages)
    w.add("<< /Type /Catalog /Pages {} >>".format(ref(pages)), catalog)
    return w.tobytes(catalog), jpeg_bytes


def test_image_report():
    data, jpeg_bytes = images_document()
    images = quirelle.from_bytes(data).extract_images()
    assert [(i["page"], i["index"]) for i in images] == [(1, 0), (1, 1), (1, 2), (2, 0)]
    assert list(images[0]) == ["page", "index", "width", "height", "color_space", "format", "data", "filters",
                               "decode_parms", "bits_per_component", "components", "palette",
                               "palette_components"]
    first = images[0]
    assert (first["width"], first["height"], first["color_space"], first["format"]) == (4, 2, "DeviceRGB", "jpeg")
    assert first["data"] == jpeg_bytes  # as stored: still deflated
    assert first["filters"] == ["FlateDecode", "DCTDecode"]  # inflate first, then a JPEG
    assert (images[1]["color_space"], images[1]["format"]) == ("Indexed", "raw")
    assert (images[2]["color_space"], images[2]["format"]) == (None, "ccitt")
    assert images[3]["data"] == jpeg_bytes


def nested_document():
    """Page 1 draws image X0 twice, a form F1 twice (holding image X1, an
    inline image and a form F2 that holds image X2), and an inline image of
    its own; X3 is declared and never drawn. Page 2 inherits its resources
    from the page tree and draws X0 and F2."""
    w = PdfWriter()
    catalog, pages = w.reserve(), w.reserve()

    def image(width, samples):
        return w.add_stream(samples, "/Subtype /Image /Width {} /Height 1 /ColorSpace /DeviceGray "
                            "/BitsPerComponent 8".format(width))

    x0, x1, x2, x3 = image(1, b"\x00"), image(2, b"\x00\x01"), image(3, b"\x00\x01\x02"), image(4, b"\x00" * 4)
    f2 = w.add_stream("q 10 0 0 10 0 0 cm /X2 Do Q", "/Subtype /Form /BBox [0 0 1 1] "
                      "/Resources << /XObject << /X2 {} >> >>".format(ref(x2)))
    f1 = w.add_stream("/X1 Do BI /W 5 /H 1 /CS /G /BPC 8 ID \x01\x02\x03\x04\x05 EI /F2 Do",
                      "/Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /X1 {} /F2 {} >> >>".format(
                          ref(x1), ref(f2)))
    content1 = w.add_stream("/X0 Do /F1 Do q 2 0 0 2 0 0 cm /F1 Do Q /X0 Do "
                            "BI /W 2 /H 1 /CS /RGB /BPC 8 /F /AHx ID 0a0b0c0d0e0f> EI")
    content2 = w.add_stream("/X0 Do /F2 Do")
    resources = "<< /XObject << /X0 {} /F1 {} /F2 {} /X3 {} >> >>".format(ref(x0), ref(f1), ref(f2), ref(x3))
    page1 = w.add("<< /Type /Page /Parent {} /Resources {} /Contents {} >>".format(ref(pages), resources,
                                                                                 ref(content1)))
    page2 = w.add("<< /Type /Page /Parent {} /Contents {} >>".format(ref(pages), ref(content2)))
    w.add("<< /Type /Pages /Kids [{} {}] /Count 2 /Resources {} >>".format(ref(page1), ref(page2), resources),
          pages)
    w.add("<< /Type /Catalog /Pages {} >>".format(ref(pages)), catalog)
    return w.tobytes(catalog)


def test_images_in_forms_and_inline_once_per_page_that_draws_them():
    images = quirelle.from_bytes(nested_document()).extract_images()
    assert [(i["page"], i["index"], i["width"]) for i in images] == [
        (1, 0, 1), (1, 1, 2), (1, 2, 5), (1, 3, 3), (1, 4, 2),  # X0, X1, F1's inline, X2, the page's inline
        (2, 0, 1), (2, 1, 3)]  # through the resources page 2 inherits
    inline_grey, inline_rgb = images[2], images[4]
    assert inline_grey["data"] == b"\x01\x02\x03\x04\x05"
    assert (inline_grey["color_space"], inline_grey["components"], inline_grey["filters"]) == ("DeviceGray", 1, [])
    # Abbreviated names come out in full.
    assert (inline_rgb["color_space"], inline_rgb["filters"], inline_rgb["data"]) == (
        "DeviceRGB", ["ASCIIHexDecode"], b"0a0b0c0d0e0f>")
    assert images[0]["data"] is images[5]["data"]  # one image, one bytes object


def decoding_document():
    """Images of each sample layout, with their samples."""
    w = PdfWriter()
    catalog, pages = w.reserve(), w.reserve()
    rgb = bytes(range(2 * 2 * 3))
    rows = b"".join(b"\x00" + rgb[row * 6:row * 6 + 6] for row in range(2))  # PNG predictor, filter None
    icc = w.add_stream(b"profile", "/N 4")
    palette = w.add_stream(b"\x00\x00\x00\xff\x00\x00\x00\xff\x00", compress=True)
    globals_ = w.add_stream(b"jbig2 globals", compress=True)
    names = [
        ("Predicted", w.add_stream(zlib.compress(rows), "/Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB "
                                   "/BitsPerComponent 8 /DecodeParms << /Predictor 15 /Colors 3 /Columns 2 >>",
                                   filters="/FlateDecode")),
        ("Cmyk", w.add_stream(b"\x00" * 8, "/Subtype /Image /Width 2 /Height 1 /BitsPerComponent 8 "
                              "/ColorSpace [/ICCBased {}]".format(ref(icc)))),
        ("Indexed", w.add_stream(b"\x12", "/Subtype /Image /Width 3 /Height 1 /BitsPerComponent 2 "
                                 "/ColorSpace [/Indexed /DeviceRGB 2 {}]".format(ref(palette)))),
        ("Spot", w.add_stream(b"\x00\x00", "/Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 "
                              "/ColorSpace [/DeviceN [/Cyan /Gold] /DeviceCMYK 0 0 R]")),
        ("Mask", w.add_stream(b"\x80", "/Subtype /Image /Width 1 /Height 1 /ImageMask true")),
        ("Scan", w.add_stream(b"jbig2 page", "/Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceGray "
                              "/BitsPerComponent 1 /DecodeParms << /JBIG2Globals {} >>".format(ref(globals_)),
                              filters="/JBIG2Decode")),
    ]
    xobjects = " ".join("/{} {}".format(name, ref(number)) for name, number in names)
    content = w.add_stream(" ".join("/{} Do".format(name) for name, _ in names) +
                           " BI /W 2 /H 1 /CS /P0 /BPC 8 ID \x00\x01 EI")
    page = w.add("<< /Type /Page /Parent {} /Contents {} /Resources << /XObject << {} >> "
                 "/ColorSpace << /P0 [/I /RGB 1 <102030405060>] >> >> >>".format(ref(pages), ref(content), xobjects))
    w.add("<< /Type /Pages /Kids [{}] /Count 1 >>".format(ref(page)), pages)
    w.add("<< /Type /Catalog /Pages {} >>".format(ref(pages)), catalog)
    return w.tobytes(catalog), rgb


def undo_png_none_predictor(data, row_bytes):
    rows = [data[i:i + row_bytes + 1] for i in range(0, len(data), row_bytes + 1)]
    assert all(row[0] == 0 for row in rows)
    return b"".join(row[1:] for row in rows)


def test_raw_images_say_how_to_decode_them():
    data, rgb = decoding_document()
    predicted, cmyk, indexed, spot, mask, scan, inline = quirelle.from_bytes(data).extract_images()
    # Enough to get the samples back.
    assert predicted["filters"] == ["FlateDecode"]
    parms = predicted["decode_parms"][0]
    assert parms == {"Colors": 3, "Columns": 2, "Predictor": 15}
    samples = undo_png_none_predictor(zlib.decompress(predicted["data"]),
                                      parms["Columns"] * predicted["components"] * predicted["bits_per_component"] // 8)
    assert samples == rgb
    layouts = [(i["color_space"], i["components"], i["bits_per_component"], i["palette"], i["palette_components"])
               for i in (predicted, cmyk, indexed, spot, mask, inline)]
    assert layouts == [
        ("DeviceRGB", 3, 8, None, None),
        ("ICCBased", 4, 8, None, None),
        ("Indexed", 1, 2, b"\x00\x00\x00\xff\x00\x00\x00\xff\x00", 3),  # the palette decoded
        ("DeviceN", 2, 8, None, None),
        (None, 1, 1, None, None),
        ("Indexed", 1, 8, b"\x10\x20\x30\x40\x50\x60", 3),  # an inline image's colour space from the resources
    ]
    assert [i["decode_parms"] for i in (cmyk, mask, inline)] == [[], [], []]
    assert (scan["format"], scan["decode_parms"]) == ("jbig2", [{"JBIG2Globals": b"jbig2 globals"}])


@pytest.mark.parametrize("content, found", [
    (b"", []),  # the resources declare an image that nothing draws
    (b"/Nothing Do", []),
    (b"/Im Do /Im Do", [(1, b"\x00")]),
    (b"BI /W 2 /H 1 ID", [(2, b"")]),  # cut short: its parameters, no data
    (b"q Q BI EI", []),  # no ID: not an image
])
def test_what_a_page_draws_counts(content, found):
    w = PdfWriter()
    catalog, pages = w.reserve(), w.reserve()
    image = w.add_stream(b"\x00", "/Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8")
    drawn = w.add_stream(content)
    page = w.add("<< /Type /Page /Parent {} /Contents {} /Resources << /XObject << /Im {} >> >> >>".format(
        ref(pages), ref(drawn), ref(image)))
    w.add("<< /Type /Pages /Kids [{}] /Count 1 >>".format(ref(page)), pages)
    w.add("<< /Type /Catalog /Pages {} >>".format(ref(pages)), catalog)
    images = quirelle.from_bytes(w.tobytes(catalog)).extract_images()
    assert [(i["width"], i["data"]) for i in images] == found


def shown_and_hidden_document(optional_content):
    """One page whose content draws images A (group Layer on), B (group
    Hidden off), C (a membership dictionary that all groups be off) and,
    through a soft mask's group, D; its annotations show E, F through the
    appearance state On, and hide G (flag Hidden) and H (flag NoView)."""
    w = PdfWriter()
    catalog, pages = w.reserve(), w.reserve()
    layer, hidden = w.add("<< /Type /OCG /Name (Layer) >>"), w.add("<< /Type /OCG /Name (Hidden) >>")
    all_off = w.add("<< /Type /OCMD /OCGs [{}] /P /AllOff >>".format(ref(layer)))

    def image(width, extra=""):
        return w.add_stream(b"\x00" * width, "/Subtype /Image /Width {} /Height 1 /ColorSpace /DeviceGray "
                            "/BitsPerComponent 8 {}".format(width, extra))

    def appearance(name, number):
        return w.add_stream("/{} Do".format(name), "/Subtype /Form /BBox [0 0 1 1] "
                            "/Resources << /XObject << /{} {} >> >>".format(name, ref(number)))

    a, b, c, d = (image(1, "/OC " + ref(layer)), image(2, "/OC " + ref(hidden)), image(3, "/OC " + ref(all_off)),
                  image(4))
    group = appearance("D", d)
    e, f, g, h = image(5), image(6), image(7), image(8)
    annotations = [
        "<< /Subtype /Stamp /Rect [0 0 9 9] /AP << /N {} >> >>".format(ref(appearance("E", e))),
        "<< /Subtype /Widget /Rect [0 0 9 9] /AS /On /AP << /N << /Off {} /On {} >> >> >>".format(
            ref(appearance("G", g)), ref(appearance("F", f))),
        "<< /Subtype /Stamp /Rect [0 0 9 9] /F 2 /AP << /N {} >> >>".format(ref(appearance("G", g))),
        "<< /Subtype /Stamp /Rect [0 0 9 9] /F 36 /AP << /N {} >> >>".format(ref(appearance("H", h))),
    ]
    content = w.add_stream("/A Do /B Do /C Do /Masked gs")
    page = w.add("<< /Type /Page /Parent {} /Contents {} /Annots [{}] /Resources << "
                 "/XObject << /A {} /B {} /C {} >> "
                 "/ExtGState << /Masked << /SMask << /S /Luminosity /G {} >> >> >> >> >>".format(
                     ref(pages), ref(content), " ".join(annotations), ref(a), ref(b), ref(c), ref(group)))
    w.add("<< /Type /Pages /Kids [{}] /Count 1 >>".format(ref(page)), pages)
    properties = {
        "none": "",
        "default": "/OCProperties << /OCGs [{0} {1}] /D << /OFF [{1}] >> >>",
        "off unless on": "/OCProperties << /OCGs [{0} {1}] /D << /BaseState /OFF /ON [{0}] >> >>",
    }[optional_content].format(ref(layer), ref(hidden))
    w.add("<< /Type /Catalog /Pages {} {} >>".format(ref(pages), properties), catalog)
    return w.tobytes(catalog)


@pytest.mark.parametrize("optional_content, widths", [
    ("default", [1, 4, 5, 6]),
    ("off unless on", [1, 4, 5, 6]),
    ("none", [1, 2, 3, 4, 5, 6]),  # without optional content properties every group shows
])
def test_images_a_viewer_shows(optional_content, widths):
    images = quirelle.from_bytes(shown_and_hidden_document(optional_content)).extract_images()
    assert [i["width"] for i in images] == widths


def test_an_inline_image_every_page_draws_is_one_bytes_object():
    w = PdfWriter()
    catalog, pages = w.reserve(), w.reserve()
    content = w.add_stream(b"BI /W 4 /H 1 /CS /G /BPC 8 ID \x01\x02\x03\x04 EI")
    kids = [w.add("<< /Type /Page /Parent {} /Contents {} >>".format(ref(pages), ref(content))) for _ in range(3)]
    w.add("<< /Type /Pages /Kids [{}] /Count 3 >>".format(" ".join(ref(k) for k in kids)), pages)
    w.add("<< /Type /Catalog /Pages {} >>".format(ref(pages)), catalog)
    images = quirelle.from_bytes(w.tobytes(catalog)).extract_images()
    assert [(i["page"], i["data"]) for i in images] == [(1, b"\x01\x02\x03\x04"), (2, b"\x01\x02\x03\x04"),
                                                        (3, b"\x01\x02\x03\x04")]
    assert images[0]["data"] is images[1]["data"] is images[2]["data"]
