"""How much of to_html() the vector figures take: the bytes of every <svg>
element, on every file of the corpus, with image data left out.

    python bench/svg_bytes.py [--corpus DIR] [--files GLOB] [--jobs N]
                              [--save FILE.json] [--against FILE.json]

The images a figure draws carry their pixels as data URIs; each URI counts
as the 5 bytes of "data:", so that the figure is measured by its markup and
the change of an image's encoding does not hide a change of the drawing.
Each file is converted in its own child process with a timeout; a file that
fails or times out is listed and left out of the sums."""

import argparse
import json
import re
import sys

import corpus_files


CHILD = "import sys, quirelle; sys.stdout.write(quirelle.open(sys.argv[1]).to_html())"

SVG = re.compile(r"<svg\b.*?</svg>", re.S)
DATA_URI = re.compile(r"data:[^\"']*")


def measure(path, python, timeout):
    out, error = corpus_files.run_child(python, CHILD, [path], timeout)
    if error:
        return {"error": error}
    html = out.decode("utf-8", "replace")
    svgs = [DATA_URI.sub("data:", s) for s in SVG.findall(html)]
    return {"error": None, "html": len(DATA_URI.sub("data:", html).encode()), "svgs": len(svgs),
            "svg_bytes": sum(len(s.encode()) for s in svgs), "paths": sum(s.count("<path") for s in svgs),
            "images": sum(s.count("<image") for s in svgs)}


def totals(results, names):
    keys = ("svgs", "svg_bytes", "paths", "images", "html")
    return {k: sum(results[n][k] for n in names) for k in keys}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    corpus_files.add_arguments(parser)
    parser.add_argument("--largest", type=int, default=15, help="files listed, most SVG bytes first")
    parser.add_argument("--save", help="write the per-file results as JSON")
    parser.add_argument("--against", help="print the change against a file written by --save")
    args = parser.parse_args()

    results = corpus_files.measure_each(args, lambda path: measure(path, args.python, args.timeout))

    failed = sorted(n for n, r in results.items() if r["error"])
    good = sorted(n for n, r in results.items() if not r["error"])
    before = {}
    if args.against:
        with open(args.against) as f:
            before = json.load(f)
    common = [n for n in good if n in before and not before[n]["error"]]
    now = totals(results, good)
    print("files: {} ({} failed)".format(len(good), len(failed)))
    print("files with an svg: {}".format(sum(results[n]["svgs"] > 0 for n in good)))
    print("svg elements {svgs}, svg bytes {svg_bytes}, paths {paths}, images in svgs {images}, "
          "html bytes {html}".format(**now))
    if common:
        old, new = totals(before, common), totals(results, common)
        print("over the {} files of both runs:".format(len(common)))
        for key in ("svgs", "svg_bytes", "paths", "images", "html"):
            print("  {}: {} -> {}".format(key, old[key], new[key]))
    print()
    print("| file | svgs | svg bytes | paths |" + (" svg bytes before |" if before else ""))
    print("|---|---|---|---|" + ("---|" if before else ""))
    for name in sorted(good, key=lambda n: -results[n]["svg_bytes"])[:args.largest]:
        r = results[name]
        old = ""
        if before:
            old = " {} |".format(before[name]["svg_bytes"]) if name in common else " – |"
        print("| {} | {} | {} | {} |{}".format(name, r["svgs"], r["svg_bytes"], r["paths"], old))
    for name in failed:
        print("failed: {} ({})".format(name, results[name]["error"]))
    if args.save:
        with open(args.save, "w") as f:
            json.dump(results, f, indent=0, sort_keys=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
