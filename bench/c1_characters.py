#!/usr/bin/env python3
"""Counts the corpus files whose extracted text holds C1 control characters (U+0080 to
U+009F), which a font read without its declared encoding produces, and the files whose
text holds private-use code points (U+E000 to U+F8FF), the mark of unmapped symbol fonts.

    python3 bench/c1_characters.py [--python .venv/bin/python] [--html] [--corpus DIR] [--save F]

Each file runs in its own child process (timeout 60 s). Prints the count, then one line per
file: name, number of C1 characters, the most frequent ones and a sample of context."""

import argparse
import collections
import concurrent.futures
import json
import os
import subprocess
import sys

CHILD = r"""
import json, sys, quirelle
pdf = quirelle.open(sys.argv[1])
text = pdf.to_html() if sys.argv[2] == "html" else pdf.extract_text()
sys.stdout.write(json.dumps(text))
"""

HERE = os.path.dirname(os.path.abspath(__file__))


def is_c1(c):
    return 0x80 <= ord(c) <= 0x9F


def is_private(c):
    return 0xE000 <= ord(c) <= 0xF8FF


def measure(python, path, method):
    failed = False
    try:
        out = subprocess.run([python, "-c", CHILD, path, method], capture_output=True, timeout=60, text=True)
        failed = out.returncode != 0
        text = json.loads(out.stdout) if not failed else ""
    except (subprocess.TimeoutExpired, ValueError):
        text, failed = "", True
    c1 = collections.Counter(c for c in text if is_c1(c))
    private = collections.Counter(c for c in text if is_private(c))
    sample = ""
    if c1:
        i = next(i for i, c in enumerate(text) if is_c1(c))
        sample = text[max(0, i - 12):i + 12]
    return os.path.basename(path), c1, private, sample, failed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--python", default=sys.executable)
    parser.add_argument("--corpus", default=os.path.join(HERE, "..", "..", "shared", "corpus", "real"))
    parser.add_argument("--html", action="store_true", help="measure to_html() instead of extract_text()")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--save", help="write the per-file counts as JSON")
    args = parser.parse_args()
    files = sorted(os.path.join(args.corpus, f) for f in os.listdir(args.corpus) if f.lower().endswith(".pdf"))
    method = "html" if args.html else "text"
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(lambda f: measure(args.python, f, method), files))
    with_c1 = [r for r in results if r[1]]
    with_private = [r for r in results if r[2]]
    print("{} of {} files hold C1 characters ({} in all); {} hold private-use characters ({} in all); "
          "{} failed or timed out".format(
              len(with_c1), len(results), sum(sum(r[1].values()) for r in with_c1),
              len(with_private), sum(sum(r[2].values()) for r in with_private), sum(r[4] for r in results)))
    for name, c1, _, sample, _ in with_c1:
        common = " ".join("U+{:04X}x{}".format(ord(c), n) for c, n in c1.most_common(3))
        print("  {:60} {:6} {:30} {!r}".format(name, sum(c1.values()), common, sample))
    if args.save:
        with open(args.save, "w") as f:
            json.dump({r[0]: {"c1": sum(r[1].values()), "private": sum(r[2].values()), "failed": r[4]}
                       for r in results}, f, indent=1)


if __name__ == "__main__":
    main()
