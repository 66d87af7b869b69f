"""Opens each PDF named on the command line and calls every method on it,
checking the shape of each result. Prints "start NAME" before and "done NAME"
after each file (flushed), so the parent can name the file that crashed or
hung, and "fail NAME: WHY" for a malformed result or an unexpected error."""

import resource
import sys

import quirelle

# Every call is bounded, so that a file that makes a method run away fails
# the sweep instead of stalling or swapping the machine: CPU seconds per
# call (past them SIGXCPU ends the worker, and the parent names the file)
# and the worker's address space. With --hostile first, each file is held
# to the tighter bar below.
SECONDS_PER_CALL = 60
ADDRESS_SPACE = 4 << 30
# Files made to attack the reader are held to a tighter bar: 20 CPU
# seconds a method (10 s on the two cores a conversion uses; a check calls
# at most two, as toc() and section() do), and the worker's resident memory
# within 1.5 GB.
HOSTILE_SECONDS_PER_CALL = 40
HOSTILE_PEAK_BYTES = 3 << 29


def limit_cpu_time(seconds):
    """From now on the process may use `seconds` more CPU time."""
    usage = resource.getrusage(resource.RUSAGE_SELF)
    soft = int(usage.ru_utime + usage.ru_stime + seconds) + 1
    hard = resource.getrlimit(resource.RLIMIT_CPU)[1]
    if hard != resource.RLIM_INFINITY:
        soft = min(soft, hard)
    resource.setrlimit(resource.RLIMIT_CPU, (soft, hard))


def is_str_keyed_dicts(value):
    return isinstance(value, list) and all(
        isinstance(d, dict) and all(isinstance(k, str) for k in d) for d in value)


def check_spans(pdf, page, name, width):
    spans = getattr(pdf, name)(page)
    assert isinstance(spans, list), name
    for span in spans:
        assert isinstance(span, tuple) and len(span) == width, (name, span)
        assert isinstance(span[0], str) and span[0].strip(), (name, span)
        assert all(isinstance(v, float) for v in span[1:]), (name, span)


def check_debug_page(pdf, page):
    report = pdf.debug_page(page)
    assert isinstance(report, str) and report.startswith("fonts=") and report.endswith("\n"), report


def check_toc(pdf):
    toc = pdf.toc()
    assert isinstance(toc, list) and all(isinstance(e, tuple) and len(e) == 4 for e in toc)


def check_section(pdf):
    toc = pdf.toc()
    name = toc[0][1] if toc else "introduction"
    found = pdf.section(name)
    assert found is None or isinstance(found, str), found
    if toc and toc[0][1]:
        assert found, "section {!r} listed by toc() but not found".format(name)


def check_html(pdf):
    html = pdf.to_html()
    assert html.startswith("<!doctype html>\n") and html.endswith("</body>\n</html>\n"), html[-40:]
    assert "\0" not in html


def checks(pdf, reopen):
    """One check per method; each is run on its own. `reopen(mode, images)`
    opens the same document with other conversion settings; without it the
    conversion runs with the default ones only."""
    pages = pdf.page_count()
    assert isinstance(pages, int) and pages >= 0
    yield lambda: isinstance(pdf.extract_text(), str) or 1 / 0
    yield lambda: isinstance(pdf._mine_text(), str) or 1 / 0
    for page in (sorted({1, pages}) if pages else []):
        yield lambda page=page: check_spans(pdf, page, "_dbg_spans", 4)
        yield lambda page=page: check_spans(pdf, page, "_dbg_spans_xy", 5)
        yield lambda page=page: check_debug_page(pdf, page)
        yield lambda page=page: isinstance(pdf.extract_page_text(page), str) or 1 / 0
    for name in ("extract_fonts", "extract_images", "extract_links", "extract_tables"):
        yield lambda name=name: is_str_keyed_dicts(getattr(pdf, name)()) or 1 / 0
    yield lambda: check_toc(pdf)
    if reopen is None:
        yield lambda: check_html(pdf)
        return
    yield lambda: check_section(pdf)
    for mode in ("section", "page"):
        for images in (True, False):
            yield lambda mode=mode, images=images: check_html(reopen(mode, images))


def run_checks(pdf, reopen, seconds):
    for check in checks(pdf, reopen):
        limit_cpu_time(seconds)
        check()


def sweep(path, seconds):
    try:
        from_path = quirelle.open(path)
    except ValueError as error:
        assert str(error).startswith("open failed: "), str(error)
        with open(path, "rb") as f:
            data = f.read()
        try:
            quirelle.from_bytes(data)
        except ValueError as again:
            assert str(again).startswith("parse failed: "), str(again)
            return
        raise AssertionError("from_bytes opened what open refused")
    with open(path, "rb") as f:
        data = f.read()
    from_bytes = quirelle.from_bytes(data)
    assert from_path.page_count() == from_bytes.page_count()
    run_checks(from_path, lambda mode, images: quirelle.open(path, mode=mode, images=images), seconds)
    run_checks(from_bytes, None, seconds)


def peak_resident_bytes():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024


def main(paths, hostile):
    resource.setrlimit(resource.RLIMIT_AS, (ADDRESS_SPACE, ADDRESS_SPACE))
    seconds = HOSTILE_SECONDS_PER_CALL if hostile else SECONDS_PER_CALL
    for path in paths:
        print("start", path, flush=True)
        limit_cpu_time(seconds)
        try:
            sweep(path, seconds)
            if hostile and peak_resident_bytes() > HOSTILE_PEAK_BYTES:
                raise MemoryError("peak resident memory {} MB".format(peak_resident_bytes() >> 20))
        except Exception as error:  # reported by name; the sweep goes on
            print("fail {}: {}: {}".format(path, type(error).__name__, error), flush=True)
        print("done", path, flush=True)


if __name__ == "__main__":
    hostile = sys.argv[1:2] == ["--hostile"]
    main(sys.argv[1 + hostile:], hostile)
