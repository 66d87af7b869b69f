"""Writes ocr-scan.pdf: one US Letter page that is a single 300 dpi bilevel
image (CCITT Group 4) of a heading and two lines of printed words, with no
text of its own, as a scanner makes it; and ocr-layout.pdf, a page made the
same way of two columns of prose, a bold heading, a bulleted list and a
table ruled in a grid. Made with Pillow (libtiff's Group 4 encoder) and
Liberation Sans; run from the repository root:
    .venv/bin/python tests/data/make_ocr_scan.py"""

import io
import os
import sys

from PIL import Image, ImageDraw, ImageFont, TiffImagePlugin

sys.path.insert(0, os.path.join("tests", "support"))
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


COLUMNS = [["Rivers carry fine silt down from the", "hills and leave it on the valley floor",
            "wherever the current slows, and over", "the years the floor rises."],
           ["Farmers along the lower banks plough", "that silt into wide fields of barley",
            "and beans every spring, and the crops", "grow tall in the dark soil."]]
ITEMS = ["Check the gauge daily", "Report a flood early", "Keep the sluices clear"]
TABLE = [["Lock", "Rise", "Gates"], ["Bingley", "59", "5"]]


def layout_image():
    im = Image.new("1", (2550, 3300), 0)
    draw = ImageDraw.Draw(im)
    draw.text((300, 150), "Canal Notes", font=ImageFont.truetype(BOLD, 64), fill=1)
    font = ImageFont.truetype(FONT, 42)
    # Justified columns: the words of each line but the last spread to 740 pixels.
    for x, lines in zip((300, 1160), COLUMNS):
        for k, text in enumerate(lines):
            words = text.split()
            spare = 740 - sum(draw.textlength(w, font=font) for w in words)
            gap = spare / (len(words) - 1) if k + 1 < len(lines) else draw.textlength(" ", font=font)
            left = x
            for w in words:
                draw.text((left, 300 + 60 * k), w, font=font, fill=1)
                left += draw.textlength(w, font=font) + gap
    # A heading in bold type of the text's own size.
    draw.text((300, 600), "Flood Warnings", font=ImageFont.truetype(BOLD, 42), fill=1)
    # Bullets at the middle of the lower-case letters, the text a tab away:
    # a square, a check mark and a disc, which OCR reads as letters and signs.
    for k, text in enumerate(ITEMS):
        y = 700 + 70 * k
        if k == 0:
            draw.rectangle((310, y + 16, 330, y + 36), fill=1)
        elif k == 1:
            draw.line((306, y + 22, 316, y + 36, 334, y + 6), fill=1, width=5)
        else:
            draw.ellipse((310, y + 16, 330, y + 36), fill=1)
        draw.text((380, y), text, font=font, fill=1)
    # A grid: every cell ruled, the rules close to the text, so that cells
    # stand only a word space apart.
    xs, row = [300], 70
    for column in zip(*TABLE):
        xs.append(xs[-1] + max(draw.textlength(t, font=font) for t in column) + 32)
    for r, cells in enumerate(TABLE):
        for c, text in enumerate(cells):
            draw.text((xs[c] + 16, 1100 + r * row + 12), text, font=font, fill=1)
    for r in range(len(TABLE) + 1):
        draw.line((xs[0], 1100 + r * row, xs[-1], 1100 + r * row), fill=1, width=3)
    for x in xs:
        draw.line((x, 1100, x, 1100 + len(TABLE) * row), fill=1, width=3)
    return im


def group4(im):
    out = io.BytesIO()
    info = TiffImagePlugin.ImageFileDirectory_v2()
    info[278] = im.height
    im.save(out, "TIFF", compression="group4", tiffinfo=info)
    tiff = Image.open(io.BytesIO(out.getvalue()))
    (offset,), (length,) = tiff.tag_v2[273], tiff.tag_v2[279]
    return out.getvalue()[offset:offset + length]


def write_scan(im, name):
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
    with open(os.path.join("tests", "data", name), "wb") as f:
        f.write(w.tobytes(catalog))


def main():
    write_scan(page_image(), "ocr-scan.pdf")
    write_scan(layout_image(), "ocr-layout.pdf")


if __name__ == "__main__":
    sys.exit(main())
