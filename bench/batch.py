"""Batch conversion on two threads against one, next to what two CPUs give a
pure CPU-bound loop on this machine, in one run.

The batch path is the quirelle command (`python -m quirelle CORPUS -o DIR
--jobs N`) over the real-world corpus, HTML by default. The loop is a Python
loop run once in one process, then twice at once in two processes; its
speed-up is the work of two copies over the time they take, against one copy.
Each measurement is repeated and the best time counts. The batch passes when
--jobs 2 reaches 90% of the loop's speed-up; the exit status says whether it
did (0) or not (1).

    .venv/bin/python bench/batch.py [--repeat 3] [--files 'camelot-*'] [--kind html|text]
"""

import argparse
import glob
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.normpath(os.path.join(HERE, "..", "..", "shared", "corpus", "real"))
TARGET = 0.9  # share of the loop's speed-up that --jobs 2 must reach
LOOP = "n = 0\nfor i in range({}):\n    n += i * i\n"


def convert(files, kind, jobs):
    """Seconds the command takes over the corpus, and the number of files that failed."""
    options = [] if kind == "html" else ["--" + kind]
    with tempfile.TemporaryDirectory() as out:
        started = time.perf_counter()
        done = subprocess.run([sys.executable, "-m", "quirelle", *options, "--jobs", str(jobs), files, "-o", out],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        seconds = time.perf_counter() - started
    if done.returncode not in (0, 1):
        sys.exit("quirelle failed:\n" + done.stderr[-2000:])
    return seconds, sum(line.startswith("quirelle: ") for line in done.stderr.splitlines())


def loop(copies, iterations):
    """Seconds that `copies` processes running the loop at once take."""
    started = time.perf_counter()
    running = [subprocess.Popen([sys.executable, "-c", LOOP.format(iterations)]) for _ in range(copies)]
    if any(p.wait() for p in running):
        sys.exit("the loop failed")
    return time.perf_counter() - started


def calibrate(seconds):
    """Iterations for which one copy of the loop runs about `seconds`."""
    iterations = 1_000_000
    while True:
        took = loop(1, iterations)
        if took > 0.5:
            return int(iterations * seconds / took)
        iterations *= 4


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--repeat", type=int, default=3, help="runs of each measurement; the best counts")
    parser.add_argument("--files", default="*.pdf", help="glob of corpus files (default: all)")
    parser.add_argument("--kind", choices=("html", "text"), default="html", help="what the batch writes")
    args = parser.parse_args()
    if not os.path.isdir(CORPUS):
        print("corpus not found at " + CORPUS)
        return 1 if os.environ.get("CI", "").lower() == "true" else 0
    files = os.path.join(CORPUS, args.files)

    best = {}
    failed = None
    iterations = None
    for _ in range(args.repeat):
        for jobs in (1, 2):
            seconds, failed = convert(files, args.kind, jobs)
            best[jobs] = min(seconds, best.get(jobs, seconds))
        if iterations is None:  # one copy runs about as long as the batch on one thread
            iterations = calibrate(max(best[1], 1.0))
        for copies in (1, 2):
            seconds = loop(copies, iterations)
            best["loop", copies] = min(seconds, best.get(("loop", copies), seconds))

    jobs_speedup = best[1] / best[2]
    loop_speedup = 2 * best["loop", 1] / best["loop", 2]
    share = jobs_speedup / loop_speedup
    print("{}: {} files, {}, {} failed, best of {}".format(
        files, len(glob.glob(files)), args.kind, failed, args.repeat))
    print("batch --jobs 1: {:7.2f} s".format(best[1]))
    print("batch --jobs 2: {:7.2f} s   speed-up {:.2f}x".format(best[2], jobs_speedup))
    print("loop, 1 copy:   {:7.2f} s".format(best["loop", 1]))
    print("loop, 2 copies: {:7.2f} s   speed-up {:.2f}x".format(best["loop", 2], loop_speedup))
    reached = share >= TARGET
    print("--jobs 2 reaches {:.0%} of the loop's speed-up (target {:.0%}): {}".format(
        share, TARGET, "yes" if reached else "no"))
    return 0 if reached else 1


if __name__ == "__main__":
    sys.exit(main())
