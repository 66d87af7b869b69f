"""Many threads on shared and separate documents, and memory that stays flat
over thousands of documents."""

import resource
import threading

import quirelle
from fixture_files import data_file
from pdf_writer import simple_pdf, text_page

REAL = data_file("pdfminer-simple5.pdf")

CALLS = ("page_count", "extract_text", "_mine_text", "extract_fonts", "extract_images", "extract_links")
PAGE_CALLS = ("extract_page_text", "debug_page", "_dbg_spans", "_dbg_spans_xy")


def everything(pdf):
    """Every built method's result, in a fixed order."""
    results = []
    for name in CALLS + ("extract_tables", "to_html", "toc"):
        results.append(getattr(pdf, name)())
    results.append(pdf.section("introduction"))
    for page in range(1, pdf.page_count() + 1):
        results.extend(getattr(pdf, name)(page) for name in PAGE_CALLS)
    return results


def test_threads_share_one_document_and_agree():
    expected = everything(quirelle.open(REAL))
    shared = quirelle.open(REAL)
    outcomes = []

    def work(own):
        pdf = quirelle.open(REAL) if own else shared
        for _ in range(3):
            outcomes.append(everything(pdf) == expected)

    threads = [threading.Thread(target=work, args=(i % 2 == 0,)) for i in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert outcomes == [True] * 24


def rss_kb():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * resource.getpagesize() // 1024


def test_memory_stays_flat_over_thousands_of_documents():
    with open(REAL, "rb") as f:
        data = f.read()

    def round_trip():
        pdf = quirelle.from_bytes(data)
        everything(pdf)

    for _ in range(200):  # let allocator caches settle first
        round_trip()
    before = rss_kb()
    for _ in range(2000):
        round_trip()
    growth_mb = (rss_kb() - before) / 1024
    assert growth_mb < 16, "resident memory grew by {:.1f} MB".format(growth_mb)


def test_conversions_do_not_hold_the_lock():
    """While another thread converts, this thread keeps running Python code.
    Holding the lock would leave it no turn inside the conversion at all;
    the check counts turns in the middle of the call, not their speed, so a
    loaded machine does not make it fail."""
    import time
    prose = ["Line {} of a page that reads like ordinary prose, with words enough to fill it.".format(i)
             for i in range(50)]
    data = simple_pdf([text_page(["Introduction"], size=18) + "\n" + text_page(prose, top=680)] * 400, compress=True)
    # Opening reads the page dictionaries only: long ones make it last.
    heavy_pages = simple_pdf([text_page(["Page"])] * 400, page_extra="/Filler [{}]".format("0 " * 20000))
    for name, args in (("open", ()), ("to_html", ()), ("toc", ()), ("section", ("introduction",))):
        pdf = quirelle.from_bytes(data)
        method = (lambda: quirelle.from_bytes(heavy_pages)) if name == "open" else getattr(pdf, name)
        window = []

        def convert():
            started = time.perf_counter()
            method(*args)
            window.extend((started, time.perf_counter()))

        worker = threading.Thread(target=convert)
        turns = []
        worker.start()
        while worker.is_alive():
            turns.append(time.perf_counter())
        worker.join()
        start, end = window
        margin = (end - start) / 10
        inside = [t for t in turns if start + margin < t < end - margin]
        assert len(inside) >= 10, (name, len(inside), end - start)
