"""Pages per second of quirelle reading scans, against PyMuPDF with Tesseract
on the same scans, in one run.

The scans are those of bench/scan_quality.py (image-only versions of the
../shared/quality PDFs: greyscale JPEG at 200 dpi and CCITT Group 4 at 300
dpi, one image per page), made in a temporary folder. quirelle converts each
file with quirelle.open(pdf).to_html(), its pages spread over its own thread
pool; PyMuPDF reads each page with page.get_textpage_ocr(full=True, dpi=300)
and takes its text, the pages spread over as many worker processes as there
are cores (Tesseract's own threads limited to one each, so that both use the
same cores). Both figures are wall-clock pages per second over the whole set;
the CPU seconds per page beside them (quirelle's process, the peer's
workers) hold up better on a machine that other work shares.

    .venv/bin/python bench/scan_speed.py --peer-python bench/.venv/bin/python
    .venv/bin/python bench/scan_speed.py --peer-python /path/to/python --docs tex_regalloc,lo_pool_prices --sets g4

The peer interpreter needs PyMuPDF and Tesseract's data (found through
TESSDATA_PREFIX, else under /usr/share/tesseract-ocr); this one needs
quirelle, Pillow and pdftoppm."""

import argparse
import glob
import json
import os
import re
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from scan_quality import QUALITY, g4_image, image_pdf, jpeg_image, scanned_pages  # noqa: E402

DEFAULT_DOCS = "tex_regalloc,lo_pool_prices,web_woodturning,tex_valley_line"

# Run by the peer interpreter: argv[1] the tessdata folder, argv[2:] the PDFs.
PEER_CODE = r'''
import json, multiprocessing, os, sys, time
os.environ["OMP_THREAD_LIMIT"] = "1"
import pymupdf

TESSDATA = sys.argv[1]

def read_page(task):
    path, number = task
    cpu = time.process_time()
    with pymupdf.open(path) as doc:
        page = doc[number]
        textpage = page.get_textpage_ocr(full=True, dpi=300, tessdata=TESSDATA)
        return len(page.get_text(textpage=textpage).split()), time.process_time() - cpu

if __name__ == "__main__":
    tasks = []
    for path in sys.argv[2:]:
        with pymupdf.open(path) as doc:
            tasks += [(path, n) for n in range(doc.page_count)]
    with multiprocessing.Pool(os.cpu_count()) as pool:
        pool.map(read_page, tasks[:1])  # the workers start and load Tesseract before the clock
        start = time.perf_counter()
        done = pool.map(read_page, tasks, chunksize=1)
        seconds = time.perf_counter() - start
    print(json.dumps({"version": pymupdf.__version__, "pages": len(tasks), "seconds": seconds,
                      "cpu": sum(c for _, c in done), "words": sum(w for w, _ in done)}))
'''


def tessdata_folder():
    if os.environ.get("TESSDATA_PREFIX"):
        return os.environ["TESSDATA_PREFIX"]
    found = sorted(glob.glob("/usr/share/tesseract-ocr/*/tessdata"))
    return found[-1] if found else ""


def make_scans(names, sets, folder):
    """{set: [pdf paths]} of the scanned documents."""
    files = {s: [] for s in sets}
    encoders = {"jpeg": jpeg_image, "g4": g4_image}
    for name in names:
        seed = zlib.crc32(name.encode())  # the scan scan_quality.py makes
        pages = scanned_pages(os.path.join(QUALITY, "pdf", name + ".pdf"), folder, seed)
        for s in sets:
            path = os.path.join(folder, "scan-{}-{}.pdf".format(s, name))
            with open(path, "wb") as f:
                f.write(image_pdf(pages, encoders[s]))
            files[s].append(path)
    return files


def measure_quirelle(paths):
    import quirelle

    quirelle.open(paths[0]).to_html()  # loads the OCR engines before the clock
    pages = words = 0
    start, cpu = time.perf_counter(), time.process_time()  # the process's CPU time: every thread's
    for path in paths:
        pdf = quirelle.open(path)
        pages += pdf.page_count()
        words += len(re.sub(r"<[^>]*>", " ", pdf.to_html()).split())
    return {"pages": pages, "seconds": time.perf_counter() - start, "cpu": time.process_time() - cpu, "words": words}


def measure_peer(python, paths):
    done = subprocess.run([python, "-c", PEER_CODE, tessdata_folder(), *paths], capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("the peer failed: " + (done.stderr.strip().splitlines() or ["?"])[-1])
    return json.loads(done.stdout.strip().splitlines()[-1])


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--peer-python", default=os.path.join(HERE, ".venv", "bin", "python"),
                    help="interpreter with PyMuPDF (default: bench/.venv)")
    ap.add_argument("--docs", default=DEFAULT_DOCS, help="comma-separated quality documents, or 'all'")
    ap.add_argument("--sets", default="jpeg,g4", help="jpeg, g4 or both (default)")
    a = ap.parse_args()
    names = sorted(os.path.basename(p)[:-4] for p in glob.glob(os.path.join(QUALITY, "pdf", "*.pdf")))
    if a.docs != "all":
        names = [n for n in names if n in a.docs.split(",")]
    sets = a.sets.split(",")
    print("| set | pages | quirelle pages/s | PyMuPDF + Tesseract pages/s | ratio | CPU s per page quirelle / "
          "PyMuPDF | ratio | words quirelle / PyMuPDF |")
    print("|---|--:|--:|--:|--:|--:|--:|--:|")
    with tempfile.TemporaryDirectory() as folder:
        files = make_scans(names, sets, folder)
        for s in sets:
            mine = measure_quirelle(files[s])
            theirs = measure_peer(a.peer_python, files[s])
            mine_pps, their_pps = mine["pages"] / mine["seconds"], theirs["pages"] / theirs["seconds"]
            mine_cpu, their_cpu = mine["cpu"] / mine["pages"], theirs["cpu"] / theirs["pages"]
            print("| {} | {} | {:.2f} | {:.2f} | {:.2f} | {:.2f} / {:.2f} | {:.2f} | {} / {} |".format(
                s, mine["pages"], mine_pps, their_pps, mine_pps / their_pps, mine_cpu, their_cpu,
                their_cpu / mine_cpu, mine["words"], theirs["words"]), flush=True)
    print("\n{} CPUs; PyMuPDF {}; documents: {}".format(os.cpu_count(), theirs.get("version"), ", ".join(names)))


if __name__ == "__main__":
    main()
