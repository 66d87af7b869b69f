"""How many of a document's words reach the reading flow of to_html():
the words of the HTML outside <svg>, <nav>, <head> and the tags, against
the words poppler's pdftotext finds, on every file of the corpus.

    python bench/html_coverage.py [--corpus DIR] [--files GLOB] [--jobs N]
                                  [--save FILE.json] [--against FILE.json]

Words are maximal runs of letters or of digits after NFKC normalisation and
case folding; each Chinese or Japanese character is a word of its own. The coverage of a file is |HTML & pdftotext| / |pdftotext|
over the multisets of words: words drawn as SVG labels, lost with a figure
or dropped with a rotated page count as missing. Only files where pdftotext
finds at least --min-words words are scored. Each file is converted in its
own child process with a timeout; a crash or timeout scores 0."""

import argparse
import collections
import html.parser
import json
import subprocess
import sys
import unicodedata

import corpus_files


# Printed by the child: the HTML of one file, or nothing on an error.
CHILD = "import sys, quirelle; sys.stdout.write(quirelle.open(sys.argv[1]).to_html())"


class VisibleText(html.parser.HTMLParser):
    """The text a reader of the page sees, without figures drawn as SVG and
    without the table of contents."""

    HIDDEN = {"head", "script", "style", "svg", "nav", "math"}

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.depth = 0
        self.parts = []

    def handle_starttag(self, tag, attrs):
        if tag in self.HIDDEN:
            self.depth += 1
        else:
            self.parts.append(" ")

    def handle_endtag(self, tag):
        if tag in self.HIDDEN:
            self.depth = max(0, self.depth - 1)
        else:
            self.parts.append(" ")

    def handle_data(self, data):
        if self.depth == 0:
            self.parts.append(data)


def written_without_spaces(ch):
    """Chinese and Japanese: every character counts as a word, since where
    a line ends (and so where either tool puts a space) says nothing."""
    cp = ord(ch)
    return 0x2E80 <= cp <= 0x9FFF or 0xF900 <= cp <= 0xFAFF or 0x20000 <= cp <= 0x3FFFF


def words(text):
    text = unicodedata.normalize("NFKC", text).casefold()
    found, word = [], []
    for ch in text:
        if written_without_spaces(ch):
            if word:
                found.append("".join(word))
                word = []
            found.append(ch)
        elif ch.isalpha() or ch.isdigit():
            if word and word[-1].isdigit() != ch.isdigit():
                found.append("".join(word))
                word = []
            word.append(ch)
        elif word:
            found.append("".join(word))
            word = []
    if word:
        found.append("".join(word))
    return collections.Counter(found)


def html_words(markup):
    parser = VisibleText()
    parser.feed(markup)
    parser.close()
    return words("".join(parser.parts))


def poppler_words(path):
    try:
        done = subprocess.run(["pdftotext", "-q", "-enc", "UTF-8", path, "-"], capture_output=True, timeout=120)
    except subprocess.TimeoutExpired:
        return None
    if done.returncode != 0:
        return None
    return words(done.stdout.decode("utf-8", "replace"))


def quirelle_words(path, python, timeout):
    out, error = corpus_files.run_child(python, CHILD, [path], timeout)
    if error:
        return None, error
    return html_words(out.decode("utf-8", "replace")), None


def score(path, python, timeout, min_words):
    theirs = poppler_words(path)
    if theirs is None or sum(theirs.values()) < min_words:
        return None
    ours, error = quirelle_words(path, python, timeout)
    if ours is None:
        # A file quirelle refuses to open (a user password) is left out.
        if error and ("open failed" in error or "password" in error):
            return None
        return {"words": sum(theirs.values()), "coverage": 0.0, "error": error}
    total = sum(theirs.values())
    return {"words": total, "coverage": sum((ours & theirs).values()) / total, "error": None}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    corpus_files.add_arguments(parser)
    parser.add_argument("--min-words", type=int, default=50)
    parser.add_argument("--worst", type=int, default=25, help="files listed, lowest coverage first")
    parser.add_argument("--save", help="write the per-file results as JSON")
    parser.add_argument("--against", help="print the change against a file written by --save")
    args = parser.parse_args()

    results = corpus_files.measure_each(args, lambda path: score(path, args.python, args.timeout, args.min_words))

    if not results:
        print("no file scored")
        return 1
    values = [r["coverage"] for r in results.values()]
    print("files scored: {} (pdftotext finds >= {} words)".format(len(values), args.min_words))
    print("mean coverage: {:.3f}".format(sum(values) / len(values)))
    for bound in (0.95, 0.90, 0.80):
        print("files under {:.2f}: {}".format(bound, sum(v < bound for v in values)))
    print("files at zero: {}".format(sum(v == 0 for v in values)))
    before = {}
    if args.against:
        with open(args.against) as f:
            before = json.load(f)
        common = [n for n in results if n in before]
        if common:
            old = sum(before[n]["coverage"] for n in common) / len(common)
            new = sum(results[n]["coverage"] for n in common) / len(common)
            print("mean over the {} files of both runs: {:.3f} -> {:.3f}".format(len(common), old, new))
    print()
    print("| file | pdftotext words | coverage |" + (" before |" if before else ""))
    print("|---|---|---|" + ("---|" if before else ""))
    for name in sorted(results, key=lambda n: results[n]["coverage"])[:args.worst]:
        r = results[name]
        cell = "{:.3f}".format(r["coverage"]) + (" ({})".format(r["error"]) if r["error"] else "")
        old = " {:.3f} |".format(before[name]["coverage"]) if name in before else (" – |" if before else "")
        print("| {} | {} | {} |{}".format(name, r["words"], cell, old))
    if before:
        changed = sorted((results[n]["coverage"] - before[n]["coverage"], n) for n in results if n in before)
        worse = [(d, n) for d, n in changed if d < -0.01]
        if worse:
            print("\nfiles that lost more than 0.01:")
            for d, n in worse:
                print("  {} {:.3f} -> {:.3f}".format(n, before[n]["coverage"], results[n]["coverage"]))
    if args.save:
        with open(args.save, "w") as f:
            json.dump(results, f, indent=0, sort_keys=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
