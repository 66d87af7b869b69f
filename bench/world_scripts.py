"""Per-file agreement of quirelle's extract_text() with PyMuPDF's get_text() on the
corpus files written in Chinese, Japanese, Korean, Hebrew and Arabic.

    bench/.venv/bin/python bench/world_scripts.py [--corpus DIR] [--files A.pdf,B.pdf] [--all]

Agreement of a file: 2 |A & B| / (|A| + |B|) over the multisets of adjacent-character
pairs of the two texts after NFKC with all white space removed. A word written backwards
shares almost none of its pairs with the word itself, while line breaks and spacing do not
count at all. 1.0 when both texts are empty.

Files: the right-to-left and CJK files named below, and every corpus file with a two-byte
(Type0) font that has no ToUnicode map (found with quirelle's own font report). --all
measures every corpus file instead."""

import argparse
import collections
import os
import sys
import unicodedata

import fitz
import quirelle

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_CORPUS = os.path.join(HERE, "..", "..", "shared", "corpus", "real")

NAMED = [
    "pdfplumber-pr-136-example.pdf", "pdfjs-issue16538-cjk.pdf", "pdfminer-jo.pdf",
    "pdfjs-issue12705-rtl.pdf", "pdfjs-issue14046-rtl.pdf", "pdfjs-issue5677-rtl.pdf",
    "pdfjs-arabiccidtruetype.pdf", "camelot-tabula-arabic.pdf", "pysamples-habibi.pdf",
]


def pairs(text):
    text = "".join(unicodedata.normalize("NFKC", text).split())
    return collections.Counter(text[i:i + 2] for i in range(len(text) - 1))


def agreement(a, b):
    total = sum(a.values()) + sum(b.values())
    if total == 0:
        return 1.0
    return 2 * sum((a & b).values()) / total


def without_tounicode(path):
    try:
        fonts = quirelle.open(path).extract_fonts()
    except ValueError:
        return False
    return any(f["subtype"] == "Type0" and not f["has_tounicode"] for f in fonts)


def pymupdf_text(path):
    with fitz.open(path) as doc:
        return "".join(page.get_text() for page in doc)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--corpus", default=DEFAULT_CORPUS)
    parser.add_argument("--files", default=None, help="comma-separated file names instead of the default set")
    parser.add_argument("--all", action="store_true", help="every corpus file")
    args = parser.parse_args()
    everything = sorted(n for n in os.listdir(args.corpus) if n.endswith(".pdf"))
    if args.files:
        names = args.files.split(",")
    elif args.all:
        names = everything
    else:
        extra = [n for n in everything if n not in NAMED and without_tounicode(os.path.join(args.corpus, n))]
        names = NAMED + extra
    print("| file | agreement | quirelle pairs | PyMuPDF pairs |")
    print("|---|---|---|---|")
    for name in names:
        path = os.path.join(args.corpus, name)
        try:
            ours = pairs(quirelle.open(path).extract_text())
            theirs = pairs(pymupdf_text(path))
        except Exception as error:  # a file either library cannot open
            print("| {} | failed: {} | | |".format(name, str(error).splitlines()[0] if str(error) else type(error).__name__))
            continue
        print("| {} | {:.3f} | {} | {} |".format(name, agreement(ours, theirs), sum(ours.values()),
                                                 sum(theirs.values())))
        sys.stdout.flush()


if __name__ == "__main__":
    main()
