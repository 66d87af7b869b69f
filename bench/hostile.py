"""Time and memory of every public method on the hostile files: each file
in its own process, every method called once, the slowest call and the
process's peak resident memory reported per file.

    .venv/bin/python bench/hostile.py [--large DIR] [--timeout S] [FILE ...]

Without FILE, every PDF of ../shared/hostile, a page tree 50,000 levels
deep, and (with --large DIR) the files that ../shared/hostile/make_large.py
writes into DIR, made there when missing. The bar: every call within 10 s
and the process within 1.5 GB.
"""

import argparse
import json
import os
import resource
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
HOSTILE = os.path.normpath(os.path.join(HERE, "..", "..", "shared", "hostile"))
BAR_SECONDS = 10.0
BAR_BYTES = 1.5 * (1 << 30)
ADDRESS_SPACE = 6 << 30

CHILD = r"""
import json, sys, time
import quirelle

path = sys.argv[1]
times = {}

def timed(name, call):
    # CPU time of the whole process, every thread included: a fair measure
    # on a machine that runs other work as well.
    start = time.process_time()
    try:
        call()
        outcome = "ok"
    except ValueError as error:
        outcome = "ValueError: " + str(error)[:120]
    times[name] = (time.process_time() - start, outcome)
    print(json.dumps([name] + list(times[name])), flush=True)

holder = {}
timed("open", lambda: holder.__setitem__("pdf", quirelle.open(path)))
pdf = holder.get("pdf")
if pdf is not None:
    pages = pdf.page_count()
    last = max(pages, 1)
    timed("extract_text", pdf.extract_text)
    timed("extract_page_text", lambda: pages and pdf.extract_page_text(last))
    timed("_dbg_spans", lambda: pages and pdf._dbg_spans(last))
    timed("debug_page", lambda: pages and pdf.debug_page(last))
    for name in ("extract_fonts", "extract_images", "extract_links", "extract_tables", "toc"):
        timed(name, getattr(pdf, name))
    timed("section", lambda: pdf.section("introduction"))
    timed("to_html", pdf.to_html)
    timed("to_html page", lambda: quirelle.open(path, mode="page", images=False).to_html())
    with open(path, "rb") as f:
        data = f.read()
    timed("from_bytes", lambda: quirelle.from_bytes(data).page_count())
"""


def deep_tree(folder):
    sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
    from pdf_writer import deep_page_tree
    path = os.path.join(folder, "page_tree_50k_levels.pdf")
    if not os.path.exists(path):
        with open(path, "wb") as f:
            f.write(deep_page_tree(50000))
    return path


def large_files(folder):
    names = ["xref_table_12M_rows.pdf", "fonts_tounicode_missing_20k_pad20MB.pdf"]
    if not all(os.path.exists(os.path.join(folder, n)) for n in names):
        subprocess.run([sys.executable, os.path.join(HOSTILE, "make_large.py"), folder], check=True,
                       stdout=subprocess.DEVNULL)
    return [os.path.join(folder, n) for n in names]


def limit_address_space():
    """Far above the bar, so that a runaway file fails instead of swapping."""
    resource.setrlimit(resource.RLIMIT_AS, (ADDRESS_SPACE, ADDRESS_SPACE))


def run_one(path, timeout):
    """(slowest call name, its seconds, peak RSS bytes, notes)."""
    start = time.monotonic()
    child = subprocess.Popen([sys.executable, "-c", CHILD, path], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True, preexec_fn=limit_address_space)
    try:
        out, err = child.communicate(timeout=timeout)
        status = child.returncode
    except subprocess.TimeoutExpired:
        child.kill()
        out, err = child.communicate()
        status = "timeout"
    # The largest resident set of any child so far: run_isolated gives
    # each file a process of its own, so this is the file's own peak.
    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss * 1024
    calls = [json.loads(line) for line in out.splitlines() if line.startswith("[")]
    notes = []
    if status == "timeout":
        notes.append("timed out after {:.0f} s".format(time.monotonic() - start))
    elif status != 0:
        notes.append("exit {}: {}".format(status, err.strip().splitlines()[-1:] or ""))
    notes += ["{}: {}".format(n, o) for n, _, o in calls if o != "ok"]
    slowest = max(calls, key=lambda c: c[1]) if calls else ["-", 0.0, ""]
    return slowest[0], slowest[1], peak, notes


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("files", nargs="*")
    parser.add_argument("--large", help="folder for the files make_large.py writes")
    parser.add_argument("--timeout", type=float, default=120.0)
    args = parser.parse_args()
    files = args.files
    if not files:
        files = sorted(os.path.join(HOSTILE, f) for f in os.listdir(HOSTILE) if f.endswith(".pdf"))
        files.append(deep_tree(tempfile.gettempdir()))
        if args.large:
            os.makedirs(args.large, exist_ok=True)
            files += large_files(args.large)
    print("| file | slowest call | CPU s | peak MB | within bar | notes |")
    print("|---|---|---|---|---|---|")
    failed = 0
    for path in files:
        name, seconds, peak, notes = run_isolated(path, args.timeout)
        ok = seconds <= BAR_SECONDS and peak <= BAR_BYTES and not any("timed out" in n or "exit" in n for n in notes)
        failed += not ok
        print("| {} | {} | {:.2f} | {:.0f} | {} | {} |".format(
            os.path.basename(path), name, seconds, peak / 1e6, "yes" if ok else "NO", "; ".join(notes)[:200]),
            flush=True)
    return 1 if failed else 0


def run_isolated(path, timeout):
    """run_one in a process of its own, so that the peak memory is this file's."""
    result = subprocess.run([sys.executable, os.path.abspath(__file__), "--isolated", path, str(timeout)],
                            capture_output=True, text=True)
    return tuple(json.loads(result.stdout.splitlines()[-1]))


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--isolated":
        print(json.dumps(list(run_one(sys.argv[2], float(sys.argv[3])))))
        sys.exit(0)
    sys.exit(main())
