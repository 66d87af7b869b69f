"""Writes ocr-scan.pdf: one US Letter page that is a single 300 dpi bilevel
image (CCITT Group 4) of a heading and two lines of printed words, with no
text of its own, as a scanner makes it. Made with Pillow (libtiff's Group 4
encoder) and Liberation Sans; run from the repository root:
    .venv/bin/python tests/data/make_ocr_scan.py"""

import io
import os
import sys

from PIL import Image, ImageDraw, ImageFont, TiffImagePlugin

sys.path.insert(0, "tests")
from pdf_writer import PdfWriter, ref  # noqa: E402

FONT = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"
BOLD = "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"
LINES = [(BOLD, 64, "Quarterly Harvest Report"),
         (FONT, 42, "The orchard gave four hundred crates of apples."),
         (FONT, 42, "Pears ripened late after a cold and windy spring.")]


def page_image():
    im = Image.new("1", (2550, 3300), 0)  # 1 = ink, the fax's black runs
    draw = ImageDraw.Draw(im)
    y = 300
    for font, size, text in LINES:
        draw.text((300, y), text, font=ImageFont.truetype(font, size), fill=1)
        y += int(size * 1.8)
    return im


def group4(im):
    out = io.BytesIO()
    info = TiffImagePlugin.ImageFileDirectory_v2()
    info[278] = im.height
    im.save(out, "TIFF", compression="group4", tiffinfo=info)
    tiff = Image.open(io.BytesIO(out.getvalue()))
    (offset,), (length,) = tiff.tag_v2[273], tiff.tag_v2[279]
    return out.getvalue()[offset:offset + length]


def main():
    im = page_image()
    w = PdfWriter()
    catalog, pages = w.reserve(), w.reserve()
    image = w.add_stream(group4(im), "/Type /XObject /Subtype /Image /Width {} /Height {} /ColorSpace /DeviceGray "
                         "/BitsPerComponent 1 /DecodeParms << /K -1 /Columns {} /Rows {} >>".format(
                             im.width, im.height, im.width, im.height), filters="/CCITTFaxDecode")
    content = w.add_stream("q 612 0 0 792 0 0 cm /Scan Do Q")
    page = w.add("<< /Type /Page /Parent {} /MediaBox [0 0 612 792] /Resources << /XObject << /Scan {} >> >> "
                 "/Contents {} >>".format(ref(pages), ref(image), ref(content)))
    w.add("<< /Type /Pages /Kids [{}] /Count 1 >>".format(ref(page)), pages)
    w.add("<< /Type /Catalog /Pages {} >>".format(ref(pages)), catalog)
    with open(os.path.join("tests", "data", "ocr-scan.pdf"), "wb") as f:
        f.write(w.tobytes(catalog))


if __name__ == "__main__":
    sys.exit(main())
