"""Every file of the real-world corpus, and every hostile file (made to
attack a reader's stack, time and memory), opens (or fails with the
documented error) and every method returns a well-formed result: no crash,
no hang. The worker bounds each call's CPU time and its address space."""

import os
import subprocess
import sys
import threading

import pytest

from fixture_files import require_corpus
from pdf_writer import deep_page_tree

WORKER = os.path.join(os.path.dirname(__file__), "sweep_worker.py")
# Generous: the slowest corpus file takes well under a second per method.
SECONDS_PER_FILE = 60
BATCH = 8
# Hostile files beside the corpus; each method takes at most a few seconds
# on them, and a file is called about 25 times.
HOSTILE = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "..", "shared", "hostile"))
SECONDS_PER_HOSTILE_FILE = 600


def corpus_files():
    corpus = require_corpus()
    return sorted(os.path.join(corpus, f) for f in os.listdir(corpus) if f.lower().endswith(".pdf"))


def run_batch(paths, seconds_per_file=SECONDS_PER_FILE, hostile=False):
    """Problems of one batch as (file, what happened) pairs."""
    try:
        done = subprocess.run([sys.executable, WORKER] + ["--hostile"] * hostile + list(paths),
                              capture_output=True, text=True, timeout=seconds_per_file * len(paths))
        lines, crashed = done.stdout.splitlines(), done.returncode != 0
        tail = done.stderr[-500:] + ("" if not crashed else " (exit status {})".format(done.returncode))
    except subprocess.TimeoutExpired as expired:
        out = expired.stdout or b""
        lines = (out.decode() if isinstance(out, bytes) else out).splitlines()
        crashed, tail = True, "timed out"
    problems = [(line[5:].split(":")[0], line) for line in lines if line.startswith("fail ")]
    if not crashed and tail.strip():
        # Nothing may ever be printed, least of all the reader's warnings.
        problems.append((paths[0], "printed to standard error: " + tail))
    started = [line[6:] for line in lines if line.startswith("start ")]
    finished = {line[5:] for line in lines if line.startswith("done ")}
    unfinished = [p for p in started if p not in finished]
    if crashed:
        culprit = unfinished[0] if unfinished else "(before the first file)"
        problems.append((culprit, "crashed or hung: " + tail))
        rest = paths[paths.index(culprit) + 1:] if culprit in paths else []
        if rest:
            problems.extend(run_batch(rest, seconds_per_file, hostile))  # the files after the culprit still get their run
    return problems


def run_batches(batches, seconds_per_file=SECONDS_PER_FILE, hostile=False):
    """Problems of all batches, run on as many threads as there are CPUs."""
    problems, lock = [], threading.Lock()

    def work():
        while True:
            with lock:
                if not batches:
                    return
                batch = batches.pop()
            found = run_batch(batch, seconds_per_file, hostile)
            with lock:
                problems.extend(found)

    threads = [threading.Thread(target=work) for _ in range(os.cpu_count() or 2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return problems


def report(problems):
    return "\n".join("{}: {}".format(os.path.basename(f), why) for f, why in sorted(problems))


def test_corpus_sweep():
    files = corpus_files()
    assert files, "the corpus holds no PDF"
    problems = run_batches([files[i:i + BATCH] for i in range(0, len(files), BATCH)])
    assert not problems, report(problems)


def test_hostile_sweep(tmp_path):
    if not os.path.isdir(HOSTILE):
        reason = "hostile files not found at " + HOSTILE
        if os.environ.get("CI", "").lower() == "true":
            pytest.fail(reason + " (CI=true needs them)", pytrace=False)
        pytest.skip(reason)
    deep = tmp_path / "page_tree_50k_levels.pdf"
    deep.write_bytes(deep_page_tree(50000))
    # The two large ones are made on demand (72 MB and 23 MB).
    subprocess.run([sys.executable, os.path.join(HOSTILE, "make_large.py"), str(tmp_path)], check=True,
                   stdout=subprocess.DEVNULL)
    files = sorted(os.path.join(HOSTILE, f) for f in os.listdir(HOSTILE) if f.endswith(".pdf"))
    files += [str(deep)] + sorted(str(p) for p in tmp_path.glob("*.pdf") if p != deep)
    problems = run_batches([[f] for f in files], SECONDS_PER_HOSTILE_FILE, hostile=True)
    assert not problems, report(problems)
