"""Writes enc-plain.pdf and its encrypted copies (qpdf must be installed).
Run once when the fixtures change: python3 tests/data/make_encrypted.py"""

import os
import subprocess
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from pdf_writer import PdfWriter, ref  # noqa: E402

# name -> qpdf --encrypt arguments after the user and owner passwords
ENCRYPTIONS = {
    "enc-r2-rc4-40": ("", ["40"]),
    "enc-r3-rc4-128": ("", ["128", "--use-aes=n"]),
    "enc-r4-aes-128": ("", ["128", "--use-aes=y"]),
    "enc-r6-aes-256": ("", ["256"]),
    "enc-r4-aes-128-user-password": ("user", ["128", "--use-aes=y"]),
    "enc-r6-aes-256-user-password": ("user", ["256"]),
}


def plain_document():
    """One page: a line in a two-byte CID font with a ToUnicode map, a line
    in Helvetica, a small deflated image and a URI link, so that decryption
    of content, font, image streams and strings all show."""
    w = PdfWriter()
    catalog, pages = w.reserve(), w.reserve()
    cmap = w.add_stream("/CIDInit /ProcSet findresource begin 12 dict begin begincmap "
                        "1 begincodespacerange <0000> <FFFF> endcodespacerange "
                        "1 beginbfrange <0020> <007E> <0020> endbfrange endcmap end end", compress=True)
    cid_font = w.add("<< /Type /Font /Subtype /Type0 /BaseFont /Sealed /Encoding /Identity-H /ToUnicode {} "
                     "/DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Sealed /DW 500 "
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> >>] >>"
                     .format(ref(cmap)))
    helvetica = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    image = w.add_stream(zlib.compress(bytes(range(24))), "/Type /XObject /Subtype /Image /Width 4 /Height 2 "
                         "/ColorSpace /DeviceRGB /BitsPerComponent 8", filters="/FlateDecode")
    words = "".join("{:04X}".format(ord(c)) for c in "Sealed words")
    content = w.add_stream("BT /C0 12 Tf 72 720 Td <{}> Tj ET BT /F1 12 Tf 72 700 Td (Opened without a "
                           "password) Tj ET q 40 0 0 20 72 600 cm /Im0 Do Q".format(words), compress=True)
    link = w.add("<< /Type /Annot /Subtype /Link /Rect [72 690 300 712] "
                 "/A << /S /URI /URI (https://example.org/sealed) >> >>")
    page = w.add("<< /Type /Page /Parent {} /MediaBox [0 0 612 792] /Contents {} /Annots [{}] "
                 "/Resources << /Font << /C0 {} /F1 {} >> /XObject << /Im0 {} >> >> >>".format(
                     ref(pages), ref(content), ref(link), ref(cid_font), ref(helvetica), ref(image)))
    w.add("<< /Type /Pages /Kids [{}] /Count 1 >>".format(ref(page)), pages)
    w.add("<< /Type /Catalog /Pages {} >>".format(ref(pages)), catalog)
    return w.tobytes(catalog)


def main():
    plain = os.path.join(HERE, "enc-plain.pdf")
    with open(plain, "wb") as f:
        f.write(plain_document())
    for name, (user, rest) in ENCRYPTIONS.items():
        out = os.path.join(HERE, name + ".pdf")
        subprocess.run(["qpdf", "--allow-weak-crypto", "--stream-data=preserve", "--encrypt", user, "owner", *rest, "--",
                        plain, out], check=True)


if __name__ == "__main__":
    main()
