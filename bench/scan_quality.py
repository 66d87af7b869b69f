"""Scanned versions of the quality benchmark, read by OCR and scored against
the source documents' truth.

Each page of each ../shared/quality PDF is rendered by pdftoppm at 300 dpi
in grey, turned by a seeded angle under 1 degree, speckled, and stored as one
image per page in two sets: greyscale JPEG at 200 dpi and CCITT Group 4 at
300 dpi (thresholded). The files are made in a temporary folder each run
(nothing is kept), converted with quirelle.open(pdf).to_html() in this
process, and scored by the benchmark's own scorer (score.py all).

    .venv/bin/python bench/scan_quality.py                  # both sets, every document
    .venv/bin/python bench/scan_quality.py --docs web_woodturning,lo_choir_news --sets g4
    .venv/bin/python bench/scan_quality.py --keep /tmp/scans   # keep the scans and outputs there

Needs pdftoppm (poppler-utils) and Pillow."""

import argparse
import glob
import io
import json
import os
import random
import subprocess
import sys
import tempfile
import time
import zlib

from PIL import Image, ImageFilter, TiffImagePlugin

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "support"))
from pdf_writer import PdfWriter, ref  # noqa: E402

QUALITY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shared", "quality")


def scanned_pages(pdf, folder, seed):
    """The pages as scanned: grey 300 dpi images, turned and speckled."""
    subprocess.run(["pdftoppm", "-r", "300", "-gray", pdf, os.path.join(folder, "page")], check=True)
    rng = random.Random(seed)
    pages = []
    for path in sorted(glob.glob(os.path.join(folder, "page*.pgm"))):
        im = Image.open(path).convert("L")
        os.unlink(path)
        im = im.rotate(rng.uniform(-0.9, 0.9), resample=Image.BILINEAR, fillcolor=255)
        pixels = im.load()
        for _ in range(im.width * im.height // 2000):  # dust and toner specks
            x, y = rng.randrange(im.width), rng.randrange(im.height)
            pixels[x, y] = rng.choice((0, 60, 255))
        pages.append(im.filter(ImageFilter.GaussianBlur(0.4)))
    return pages


def jpeg_image(im):
    small = im.resize((im.width * 2 // 3, im.height * 2 // 3), Image.LANCZOS)  # 200 dpi
    out = io.BytesIO()
    small.save(out, "JPEG", quality=75)
    return small.size, out.getvalue(), "/DCTDecode", ""


def g4_image(im):
    bits = im.point(lambda p: 255 if p < 128 else 0).convert("1")  # 1 = ink, the fax's black runs
    out = io.BytesIO()
    info = TiffImagePlugin.ImageFileDirectory_v2()
    info[278] = bits.height
    bits.save(out, "TIFF", compression="group4", tiffinfo=info)
    tiff = Image.open(io.BytesIO(out.getvalue()))
    (offset,), (length,) = tiff.tag_v2[273], tiff.tag_v2[279]
    data = out.getvalue()[offset:offset + length]
    return bits.size, data, "/CCITTFaxDecode", "/DecodeParms << /K -1 /Columns {} /Rows {} >>".format(*bits.size)


def image_pdf(pages, encode):
    w = PdfWriter()
    catalog, root = w.reserve(), w.reserve()
    kids = []
    for im in pages:
        width_pt, height_pt = im.width * 72 / 300, im.height * 72 / 300
        (pw, ph), data, filters, parms = encode(im)
        bits = 1 if filters == "/CCITTFaxDecode" else 8
        image = w.add_stream(data, "/Type /XObject /Subtype /Image /Width {} /Height {} /ColorSpace /DeviceGray "
                             "/BitsPerComponent {} {}".format(pw, ph, bits, parms), filters=filters)
        content = w.add_stream("q {:.2f} 0 0 {:.2f} 0 0 cm /Scan Do Q".format(width_pt, height_pt))
        kids.append(w.add("<< /Type /Page /Parent {} /MediaBox [0 0 {:.2f} {:.2f}] /Resources << /XObject "
                          "<< /Scan {} >> >> /Contents {} >>".format(ref(root), width_pt, height_pt, ref(image),
                                                                      ref(content))))
    w.add("<< /Type /Pages /Kids [{}] /Count {} >>".format(" ".join(ref(k) for k in kids), len(kids)), root)
    w.add("<< /Type /Catalog /Pages {} >>".format(ref(root)), catalog)
    return w.tobytes(catalog)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--docs", help="comma-separated document names (default: all)")
    ap.add_argument("--sets", default="jpeg,g4", help="jpeg, g4 or both (default)")
    ap.add_argument("--keep", help="folder for the scans and outputs (default: a temporary one, removed)")
    a = ap.parse_args()
    import quirelle

    names = sorted(os.path.basename(p)[:-4] for p in glob.glob(os.path.join(QUALITY, "pdf", "*.pdf")))
    if a.docs:
        names = [n for n in names if n in a.docs.split(",")]
    encoders = {"jpeg": jpeg_image, "g4": g4_image}
    sets = a.sets.split(",")
    with tempfile.TemporaryDirectory() as tmp:
        work = a.keep or tmp
        out = os.path.join(work, "out")
        docs = os.path.join(work, "docs")
        os.makedirs(docs, exist_ok=True)
        for s in sets:
            os.makedirs(os.path.join(out, "scan-" + s), exist_ok=True)
            with open(os.path.join(out, "scan-" + s, "tool.json"), "w") as f:
                json.dump({"format": "html", "ext": ".html"}, f)
        for name in names:
            seed = zlib.crc32(name.encode())  # the same scan whichever documents are asked for
            truth = os.path.join(QUALITY, "docs", name + ".truth.json")
            with open(truth, "rb") as src, open(os.path.join(docs, name + ".truth.json"), "wb") as dst:
                dst.write(src.read())
            pages = scanned_pages(os.path.join(QUALITY, "pdf", name + ".pdf"), work, seed)
            for s in sets:
                pdf_path = os.path.join(work, "scan-{}-{}.pdf".format(s, name))
                with open(pdf_path, "wb") as f:
                    f.write(image_pdf(pages, encoders[s]))
                start = time.perf_counter()
                html = quirelle.open(pdf_path).to_html()
                seconds = time.perf_counter() - start
                folder = os.path.join(out, "scan-" + s)
                with open(os.path.join(folder, name + ".html"), "w", encoding="utf-8") as f:
                    f.write(html)
                with open(os.path.join(folder, name + ".meta.json"), "w") as f:
                    json.dump({"seconds": seconds, "pages": len(pages)}, f)
                print("{:28} {:5} {:3} pages {:6.1f} s".format(name, s, len(pages), seconds), file=sys.stderr)
        subprocess.run([sys.executable, os.path.join(QUALITY, "score.py"), "all", "--out", out, "--docs", docs],
                       check=True)


if __name__ == "__main__":
    main()
