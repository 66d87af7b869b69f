"""Writes the seeds of fuzz_image_decoders into tests/fuzz/image-seeds: a
Group 4 and a Group 3 2-D fax made by libtiff (through Pillow), a JBIG2
page around that Group 4 data, the JBIG2 page with its globals from
tests/data/pdfminer-pdf-with-jbig2.pdf, and a JPEG 2000 codestream by
OpenJPEG (through Pillow). Run from the repository root:
    .venv/bin/python tests/fuzz/make_image_seeds.py"""

import io
import os
import re
import struct
import sys
import zlib

from PIL import Image, ImageDraw, TiffImagePlugin

OUT = os.path.join("tests", "fuzz", "image-seeds")


def fax(im, compression, t4=None):
    out = io.BytesIO()
    info = TiffImagePlugin.ImageFileDirectory_v2()
    info[278] = im.height
    if t4 is not None:
        info[292] = t4
    im.save(out, "TIFF", compression=compression, tiffinfo=info)
    tiff = Image.open(io.BytesIO(out.getvalue()))
    (offset,), (length,) = tiff.tag_v2[273], tiff.tag_v2[279]
    return out.getvalue()[offset:offset + length]


def segment(number, kind, data):
    return struct.pack(">IBBBI", number, kind, 0, 1, len(data)) + data


def main():
    im = Image.new("1", (120, 40), 0)
    draw = ImageDraw.Draw(im)
    draw.rectangle((5, 5, 30, 30), fill=1)
    draw.text((40, 10), "seed", fill=1)
    columns = struct.pack(">H", 120)
    g4 = fax(im, "group4")
    seeds = {
        # selector: ccitt (0), K -1 (0x10), all rows (0x20)
        "ccitt-g4": bytes([0x30]) + columns + g4,
        # selector: ccitt (0), K 1 (bits 2-3), all rows
        "ccitt-g3-2d": bytes([0x24]) + columns + fax(im, "group3", 1),
        "jbig2-mmr": bytes([2, 0, 0]) + segment(0, 48, struct.pack(">IIIIBH", 120, 40, 0, 0, 0, 0))
        + segment(1, 39, struct.pack(">IIIIB", 120, 40, 0, 0, 0) + b"\x01" + g4) + segment(2, 49, b""),
    }
    pdf = open(os.path.join("tests", "data", "pdfminer-pdf-with-jbig2.pdf"), "rb").read()
    def stream(number):
        return re.search(rb"\n%d 0 obj.*?stream\r?\n(.*?)\r?\nendstream" % number, pdf, re.S).group(1)
    globals_, page = stream(5), stream(6)  # the page's JBIG2Globals and its image
    if len(globals_) < 256:
        seeds["jbig2-globals"] = bytes([2, len(globals_), 0]) + globals_ + page
    out = io.BytesIO()
    Image.new("L", (16, 12), 128).save(out, "JPEG2000", no_jp2=True)
    seeds["jpx-codestream"] = bytes([3, 0, 0]) + out.getvalue()
    for name, data in seeds.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    sys.exit(main())
