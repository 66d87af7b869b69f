"""Paragraphs that to_html() writes twice: on every file of the corpus, the
blocks (p, li, headings, table cells, pre) of at least 60 characters whose
text occurs more often in the HTML than on the pages themselves.

    python bench/duplicate_paragraphs.py [--corpus DIR] [--files GLOB] [--jobs N]
                                         [--python PY] [--save F] [--against F]

How often the pages print a text is counted in poppler's pdftotext output
(Debian package poppler-utils): as a sequence of words, or, when the layout
orders them differently there, as the pages that hold all its words. A text the page
prints twice (a repeated notice, a quotation) is no fault. Each file is
converted in its own child process with a timeout; files that fail to
convert are counted apart. Prints the totals and the files with duplicates,
most first."""

import argparse
import collections
import json
import subprocess
import sys

import corpus_files


# Printed by the child: the texts of 60 characters or more that the HTML
# writes more than once, with their counts, as JSON.
CHILD = r"""
import collections, html, json, re, sys, quirelle
out = quirelle.open(sys.argv[1]).to_html()
out = re.sub(r"<(nav|svg|head)\b.*?</\1>", " ", out, flags=re.S)
blocks = re.findall(r"<(p|li|h[1-6]|td|th|pre)\b[^>]*>(.*?)</\1>", out, flags=re.S)
texts = collections.Counter()
for _, inner in blocks:
    inner = re.sub(r"<(ul|ol)\b.*", " ", inner, flags=re.S)  # an item's own text
    text = " ".join(html.unescape(re.sub(r"<[^>]+>", " ", inner)).split())
    if len(text) >= 60:
        texts[text] += 1
print(json.dumps({"blocks": len(blocks), "repeated": {t: n for t, n in texts.items() if n > 1}}))
"""


def words(text):
    """Lower-case runs of letters and digits."""
    out, word = [], []
    for c in text.lower():
        if c.isalnum():
            word.append(c)
        elif word:
            out.append("".join(word))
            word = []
    if word:
        out.append("".join(word))
    return out


def occurrences(needle, haystack):
    if not needle:
        return 0
    n, first, count = len(needle), needle[0], 0
    for i in range(len(haystack) - n + 1):
        if haystack[i] == first and haystack[i:i + n] == needle:
            count += 1
    return count


def printed_times(text, page_words):
    """How often the pages print `text`: the occurrences of its word sequence
    in the whole text, or, when pdftotext orders the words differently, the
    number of pages that hold all its words."""
    seq = words(text)
    joined = [w for page in page_words for w in page]
    need = collections.Counter(seq)
    pages = sum(1 for page in page_words if not need - collections.Counter(page))
    return max(occurrences(seq, joined), pages)


def measure(path, python, timeout):
    out, error = corpus_files.run_child(python, CHILD, [path], timeout)
    if error:
        return {"error": error}
    repeated = json.loads(out)["repeated"]
    if not repeated:
        return {"duplicates": 0, "raw": 0, "examples": []}
    try:
        pages = subprocess.run(["pdftotext", "-q", path, "-"], capture_output=True, timeout=timeout).stdout
    except subprocess.TimeoutExpired:
        pages = b""
    page_words = [words(page) for page in pages.decode("utf-8", "replace").split("\f")]
    extra = {t: n - max(1, printed_times(t, page_words)) for t, n in repeated.items()}
    extra = {t: n for t, n in extra.items() if n > 0}
    raw = sum(n - 1 for n in repeated.values())
    return {"duplicates": sum(extra.values()), "raw": raw, "examples": sorted(extra, key=lambda t: -extra[t])[:3]}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    corpus_files.add_arguments(parser)
    parser.add_argument("--save", help="write the counts per file to this JSON file")
    parser.add_argument("--against", help="print the change per file against a saved JSON file")
    args = parser.parse_args()

    results = corpus_files.measure_each(args, lambda path: measure(path, args.python, args.timeout))

    converted = {n: r for n, r in results.items() if "error" not in r}
    faulty = sorted((n for n in converted if converted[n]["duplicates"]), key=lambda n: -converted[n]["duplicates"])
    print("files converted: {} (failed: {})".format(len(converted), len(results) - len(converted)))
    print("paragraphs written twice: {} in {} files".format(sum(converted[n]["duplicates"] for n in faulty),
                                                           len(faulty)))
    print("written more than once, whether printed so or not: {} in {} files".format(
        sum(r["raw"] for r in converted.values()), sum(1 for r in converted.values() if r["raw"])))
    for name in faulty:
        r = converted[name]
        print("  {} {} e.g. {!r}".format(name, r["duplicates"], r["examples"][0][:90]))
    for name in sorted(n for n in results if n not in converted):
        print("  failed: {} ({})".format(name, results[name]["error"][:100]))
    if args.save:
        with open(args.save, "w") as f:
            json.dump({n: r.get("duplicates") for n, r in results.items()}, f, indent=0, sort_keys=True)
    if args.against:
        with open(args.against) as f:
            before = json.load(f)
        for name in sorted(results):
            old, new = before.get(name), results[name].get("duplicates")
            if old != new:
                print("  change {}: {} -> {}".format(name, old, new))
    return 0


if __name__ == "__main__":
    sys.exit(main())
