"""What the corpus measurements share: the files to read (`--corpus`, `--files`), the
interpreter that imports quirelle (`--python`), and one child process per file, `--jobs`
at a time, each within `--timeout` seconds."""

import concurrent.futures
import fnmatch
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_CORPUS = os.path.join(HERE, "..", "..", "shared", "corpus", "real")


def add_arguments(parser):
    parser.add_argument("--corpus", default=DEFAULT_CORPUS)
    parser.add_argument("--files", default="*.pdf", help="only files whose name matches")
    parser.add_argument("--python", default=sys.executable, help="interpreter that imports quirelle")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--timeout", type=float, default=120)


def measure_each(args, measure):
    """{file name: measure(path)} over the chosen files; a result of None is left out."""
    names = sorted(n for n in os.listdir(args.corpus) if n.endswith(".pdf") and fnmatch.fnmatch(n, args.files))
    results = {}
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        futures = {pool.submit(measure, os.path.join(args.corpus, n)): n for n in names}
        for future in concurrent.futures.as_completed(futures):
            row = future.result()
            if row is not None:
                results[futures[future]] = row
    return results


def run_child(python, code, arguments, timeout):
    """(stdout, None) of `python -c code *arguments`, or (None, why it failed): the
    timeout, or the last line the child wrote to stderr."""
    try:
        done = subprocess.run([python, "-c", code, *arguments], capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None, "timeout"
    if done.returncode != 0:
        last = done.stderr.decode("utf-8", "replace").strip().splitlines()
        return None, last[-1] if last else "exit {}".format(done.returncode)
    return done.stdout, None
