"""Batch conversion on two threads against one, next to what two CPUs give a
pure CPU-bound loop on this machine, in one run.

The batch path is the quirelle command (`python -m quirelle CORPUS -o DIR
--jobs N`) over the real-world corpus, HTML by default. `--jobs 1` runs on one
CPU and `--jobs 2` on two (the process's CPU affinity), because a conversion
also spreads the pages of one document over the CPUs it may use: unpinned,
`--jobs 1` would already use both. With `--large`, the same comparison is
made for `to_html()` of one large document (fullrefman.pdf) on one CPU and
on two, the speed-up of the page pool alone. The loop is a Python
loop run once in one process, then twice at once in two processes; its
speed-up is the work of two copies over the time they take, against one copy.
Each measurement is repeated and the best time counts. The batch passes when
--jobs 2 reaches 90% of the loop's speed-up; the exit status says whether it
did (0) or not (1).

    .venv/bin/python bench/batch.py [--repeat 3] [--files 'camelot-*'] [--kind html|text]
    .venv/bin/python bench/batch.py --large [--repeat 3]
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


LARGE = "/usr/share/R/doc/manual/fullrefman.pdf"
ONE_DOCUMENT = """
import quirelle, sys, time
pdf = quirelle.open(sys.argv[1])
pdf.to_html()  # warm up: allocator, page cache, worker threads
best = 1e30
for _ in range(int(sys.argv[2])):
    started = time.perf_counter()
    pdf.to_html()
    best = min(best, time.perf_counter() - started)
print(best)
"""


def on_cpus(count):
    """A preexec_fn that pins the child to the first `count` CPUs."""
    cpus = sorted(os.sched_getaffinity(0))[:count]
    return lambda: os.sched_setaffinity(0, cpus)


def convert(files, kind, jobs):
    """Seconds the command takes over the corpus, and the number of files that failed."""
    options = [] if kind == "html" else ["--" + kind]
    with tempfile.TemporaryDirectory() as out:
        started = time.perf_counter()
        done = subprocess.run([sys.executable, "-m", "quirelle", *options, "--jobs", str(jobs), files, "-o", out],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                              preexec_fn=on_cpus(jobs))
        seconds = time.perf_counter() - started
    if done.returncode not in (0, 1):
        sys.exit("quirelle failed:\n" + done.stderr[-2000:])
    return seconds, sum(line.startswith("quirelle: ") for line in done.stderr.splitlines())


def one_document(cpus, repeat):
    """Best seconds of to_html() on the large document, on `cpus` CPUs."""
    done = subprocess.run([sys.executable, "-c", ONE_DOCUMENT, LARGE, str(repeat)], capture_output=True, text=True,
                          preexec_fn=on_cpus(cpus))
    if done.returncode:
        sys.exit("to_html failed:\n" + done.stderr[-2000:])
    return float(done.stdout)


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


def report(what, one, two, loop_one, loop_two):
    speedup = one / two
    loop_speedup = 2 * loop_one / loop_two
    share = speedup / loop_speedup
    print("{}, 1 CPU:  {:7.2f} s".format(what, one))
    print("{}, 2 CPUs: {:7.2f} s   speed-up {:.2f}x".format(what, two, speedup))
    print("loop, 1 copy:   {:7.2f} s".format(loop_one))
    print("loop, 2 copies: {:7.2f} s   speed-up {:.2f}x".format(loop_two, loop_speedup))
    reached = share >= TARGET
    print("two CPUs reach {:.0%} of the loop's speed-up (target {:.0%}): {}".format(
        share, TARGET, "yes" if reached else "no"))
    return 0 if reached else 1


def compare_large(repeat):
    if not os.path.exists(LARGE):
        sys.exit(LARGE + " not found: bench/setup.sh installs it")
    one = one_document(1, repeat)
    two = one_document(2, repeat)
    iterations = calibrate(max(one, 1.0))
    loop_one = min(loop(1, iterations) for _ in range(repeat))
    loop_two = min(loop(2, iterations) for _ in range(repeat))
    print("{}: to_html(), best of {}".format(LARGE, repeat))
    return report("to_html", one, two, loop_one, loop_two)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--repeat", type=int, default=3, help="runs of each measurement; the best counts")
    parser.add_argument("--files", default="*.pdf", help="glob of corpus files (default: all)")
    parser.add_argument("--kind", choices=("html", "text"), default="html", help="what the batch writes")
    parser.add_argument("--large", action="store_true", help="to_html() of " + LARGE + " instead of the batch")
    args = parser.parse_args()
    if len(os.sched_getaffinity(0)) < 2:
        sys.exit("needs two CPUs")
    if args.large:
        return compare_large(args.repeat)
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

    print("{}: {} files, {}, {} failed, best of {}".format(
        files, len(glob.glob(files)), args.kind, failed, args.repeat))
    return report("batch --jobs N", best[1], best[2], best["loop", 1], best["loop", 2])


if __name__ == "__main__":
    sys.exit(main())
