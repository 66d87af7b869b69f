"""extract_images against poppler's `pdfimages -list` on the corpus: which
images each page draws.

pdfimages lists every drawing of an image and its soft masks and masks as
rows of their own; extract_images lists an image XObject once per page that
draws it and every inline image once, masks as part of their image. So the
rows compared are pdfimages' "image" and "stencil" rows, XObjects counted
once per (page, object) and inline images once per row, each described by
(page, width, height), with --detail also by component count and bits per
component.

    .venv/bin/python bench/image_report.py [--files GLOB] [--show N]
"""

import argparse
import collections
import fnmatch
import os
import subprocess
import sys

import quirelle

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "..", "..", "shared", "corpus", "real")


def poppler_images(path, detail):
    """Multiset of (page, width, height[, comp, bpc]), or None when pdfimages fails."""
    try:
        done = subprocess.run(["pdfimages", "-list", path], capture_output=True, text=True, timeout=60)
    except subprocess.TimeoutExpired:  # the corpus holds decompression bombs
        return None
    if done.returncode != 0:
        return None
    seen = set()
    found = collections.Counter()
    for line in done.stdout.splitlines()[2:]:
        cols = line.split()
        if len(cols) < 12 or cols[2] not in ("image", "stencil"):
            continue
        page, width, height, comp, bpc = int(cols[0]), int(cols[3]), int(cols[4]), int(cols[6]), int(cols[7])
        if cols[10] != "[inline]":
            key = (page, cols[10], cols[11])
            if key in seen:
                continue
            seen.add(key)
        found[(page, width, height, comp, bpc) if detail else (page, width, height)] += 1
    return found


def quirelle_images(path, detail):
    try:
        images = quirelle.open(path).extract_images()
    except ValueError:
        return None
    if detail:
        return collections.Counter((i["page"], i["width"], i["height"], i["components"], i["bits_per_component"])
                                   for i in images)
    return collections.Counter((i["page"], i["width"], i["height"]) for i in images)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--files", default="*.pdf", help="corpus files whose name matches")
    parser.add_argument("--show", type=int, default=20, help="differing files listed")
    parser.add_argument("--detail", action="store_true",
                        help="compare component counts and bits per component too")
    args = parser.parse_args()
    names = sorted(n for n in os.listdir(CORPUS) if fnmatch.fnmatch(n, args.files))
    totals = collections.Counter()
    differing = []
    for name in names:
        path = os.path.join(CORPUS, name)
        theirs, ours = poppler_images(path, args.detail), quirelle_images(path, args.detail)
        if theirs is None or ours is None:
            totals["files either cannot open"] += 1
            continue
        totals["files"] += 1
        totals["pdfimages images"] += sum(theirs.values())
        totals["quirelle images"] += sum(ours.values())
        totals["found by both"] += sum((theirs & ours).values())
        totals["files with images"] += bool(theirs or ours)
        if theirs == ours:
            totals["files alike"] += 1
        else:
            differing.append((name, sum((theirs - ours).values()), sum((ours - theirs).values())))
    for key in ("files", "files with images", "files alike", "files either cannot open", "pdfimages images", "quirelle images",
                "found by both"):
        print("{:<26} {}".format(key, totals[key]))
    differing.sort(key=lambda d: -(d[1] + d[2]))
    for name, missed, extra in differing[:args.show]:
        print("  {:<50} only pdfimages {:>5}   only quirelle {:>5}".format(name, missed, extra))
    return 0


if __name__ == "__main__":
    sys.exit(main())
