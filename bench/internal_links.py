"""Internal links of to_html() that land nowhere: on every file of the
corpus, the links <a href="#..."> whose target id the HTML never writes.

    python bench/internal_links.py [--corpus DIR] [--files GLOB] [--jobs N]
                                   [--mode section|page] [--python PY]

Each file is converted in its own child process with a timeout; files that
fail to convert are counted apart. Prints the totals and the files with
broken links, most first."""

import argparse
import json
import sys

import corpus_files


# Printed by the child: the counts of one file as JSON.
CHILD = r"""
import json, re, sys, quirelle
html = quirelle.open(sys.argv[1], mode=sys.argv[2]).to_html()
ids = set(re.findall(r'\bid="([^"]*)"', html))
targets = re.findall(r'<a href="#([^"]*)"', html)
missing = [t for t in targets if t not in ids]
print(json.dumps({"internal": len(targets), "missing": len(missing), "examples": missing[:3]}))
"""


def count(path, python, mode, timeout):
    out, error = corpus_files.run_child(python, CHILD, [path, mode], timeout)
    if error:
        return {"error": error}
    return json.loads(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    corpus_files.add_arguments(parser)
    parser.add_argument("--mode", default="section", choices=("section", "page"))
    args = parser.parse_args()

    results = corpus_files.measure_each(args, lambda path: count(path, args.python, args.mode, args.timeout))

    converted = {n: r for n, r in results.items() if "error" not in r}
    broken = sorted((n for n in converted if converted[n]["missing"]), key=lambda n: -converted[n]["missing"])
    print("files converted: {} (failed: {})".format(len(converted), len(results) - len(converted)))
    print("internal links: {}".format(sum(r["internal"] for r in converted.values())))
    print("landing nowhere: {} in {} files".format(sum(converted[n]["missing"] for n in broken), len(broken)))
    for name in broken:
        r = converted[name]
        print("  {} {}/{} e.g. {}".format(name, r["missing"], r["internal"], ", ".join(r["examples"])))
    for name in sorted(n for n in results if n not in converted):
        print("  failed: {} ({})".format(name, results[name]["error"][:100]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
