"""Hashes of every output quirelle gives for a set of PDF files, to show that a
change which should not alter any output alters none.

    python bench/output_digest.py --save before.json [FILES...]
    python bench/output_digest.py --against before.json [FILES...]

Without FILES: every PDF of the real-world corpus and of the quality set.
Each file is read in a child process of its own, so a crash or a hang is a
result like any other. --against prints the (file, method) pairs whose hash
changed and exits 1 when there is one.
"""

import argparse
import glob
import hashlib
import json
import multiprocessing
import os
import sys

SHARED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shared")
DEFAULT_GLOBS = ["corpus/real/*.pdf", "quality/pdf/*.pdf"]
TIMEOUT = 300


def digest(value):
    text = json.dumps(value, sort_keys=True, default=repr) if not isinstance(value, str) else value
    return hashlib.sha256(text.encode("utf-8", "surrogatepass")).hexdigest()[:16]


def outputs(path):
    import quirelle

    out = {}
    calls = {
        "extract_text": lambda pdf: pdf.extract_text(),
        "extract_tables": lambda pdf: pdf.extract_tables(),
        "extract_links": lambda pdf: pdf.extract_links(),
        "extract_fonts": lambda pdf: pdf.extract_fonts(),
        "extract_images": lambda pdf: pdf.extract_images(),
        "toc": lambda pdf: pdf.toc(),
    }
    for mode in ("section", "page"):
        try:
            pdf = quirelle.open(path, mode=mode)
        except Exception as error:  # noqa: BLE001 - the error is the result
            out["open_" + mode] = "error: " + type(error).__name__ + ": " + str(error)
            continue
        out["to_html_" + mode] = digest(pdf.to_html())
        if mode == "page":
            out["to_html_placeholders"] = digest(quirelle.open(path, mode=mode, images=False).to_html())
        if mode == "section":
            for name, call in calls.items():
                try:
                    out[name] = digest(call(pdf))
                except Exception as error:  # noqa: BLE001
                    out[name] = "error: " + type(error).__name__
    return out


def child(path, queue):
    queue.put(outputs(path))


def run_one(path):
    queue = multiprocessing.Queue()
    process = multiprocessing.Process(target=child, args=(path, queue))
    process.start()
    process.join(TIMEOUT)
    if process.is_alive():
        process.kill()
        process.join()
        return {"run": "timeout"}
    if process.exitcode != 0:
        return {"run": "exit %d" % process.exitcode}
    return queue.get()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("files", nargs="*")
    parser.add_argument("--save")
    parser.add_argument("--against")
    args = parser.parse_args()
    files = args.files or sorted(p for g in DEFAULT_GLOBS for p in glob.glob(os.path.join(SHARED, g)))
    results = {}
    for path in files:
        results[os.path.relpath(path, SHARED) if path.startswith(SHARED) else path] = run_one(path)
    if args.save:
        with open(args.save, "w") as f:
            json.dump(results, f, indent=1, sort_keys=True)
    if args.against:
        with open(args.against) as f:
            before = json.load(f)
        changed = [(name, key) for name, now in results.items() for key in sorted(set(now) | set(before.get(name, {})))
                   if now.get(key) != before.get(name, {}).get(key)]
        for name, key in changed:
            print("changed:", name, key)
        print("%d files, %d changed outputs" % (len(results), len(changed)))
        return 1 if changed else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
