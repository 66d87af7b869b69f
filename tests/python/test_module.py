"""The Python surface: names, signatures, docstrings, argument rules and the
errors of opening a document. The extension's contract is exact; the
package's `open` and `from_bytes` also take path-like and bytes-like values."""

import array
import inspect
import os
import pathlib
import threading

import pytest

import quirelle
from fixture_files import data_file
from pdf_writer import simple_pdf, text_page

ext = quirelle._quirelle

HELLO = simple_pdf([text_page(["Hello"]), text_page(["World"])])

METHODS = ["page_count", "extract_text", "extract_images", "extract_fonts", "extract_tables",
           "extract_links", "to_html", "toc", "section", "_mine_text", "_dbg_spans",
           "_dbg_spans_xy", "debug_page", "extract_page_text"]


@pytest.fixture
def hello_path(tmp_path):
    path = tmp_path / "hello.pdf"
    path.write_bytes(HELLO)
    return str(path)


def test_module_exports():
    assert quirelle._quirelle.__all__ == ["Pdf", "open", "from_bytes", "__version__"]
    assert quirelle.__all__ == ["Pdf", "open", "from_bytes", "__version__"]
    assert quirelle.__version__ == "0.0.4"
    assert quirelle.open is not quirelle.Pdf.open  # module shorthand and static method
    assert [m for m in vars(quirelle.Pdf) if m in METHODS] == METHODS


@pytest.mark.parametrize("function, signature", [
    (ext.open, '(path, mode="section", images=True, toc=True, ocr="auto", lang="eng", tags=True)'),
    (quirelle.Pdf.open, '(path, mode="section", images=True, toc=True, ocr="auto", lang="eng", tags=True)'),
    (ext.from_bytes, '(data, mode="section", images=True, toc=True, ocr="auto", lang="eng", tags=True)'),
    (quirelle.Pdf.from_bytes, '(data, mode="section", images=True, toc=True, ocr="auto", lang="eng", tags=True)'),
    (quirelle.Pdf.page_count, "($self)"),
    (quirelle.Pdf.section, "($self, name, *, vector_figures=True)"),
    (quirelle.Pdf.to_html, "($self, *, vector_figures=True)"),
    (quirelle.Pdf.debug_page, "($self, page)"),
    (quirelle.Pdf.extract_page_text, "($self, page)"),
])
def test_text_signatures(function, signature):
    assert function.__text_signature__ == signature


def test_docstrings():
    assert quirelle.Pdf.page_count.__doc__ == "Number of pages."
    assert quirelle.Pdf.from_bytes.__doc__ == (
        "Open a PDF from raw bytes. See `open` for the `mode`/`images`/`toc`/`ocr`/`lang`/`tags` flags.")
    assert quirelle.Pdf.open.__doc__.startswith("Open a PDF from a filesystem path.\n\n`mode` chooses")
    assert ext.open.__doc__.startswith("Open a PDF from a filesystem path \u2014 `quirelle.open(")
    assert quirelle.Pdf.extract_text.__doc__.startswith(
        "Extract plain text from all pages (concatenated, page order).\n\n")
    assert quirelle.Pdf.section.__doc__.endswith("E.g. `section(\"abstract\")`. None if no match.")
    assert str(inspect.signature(quirelle.Pdf.extract_page_text)) == "(self, /, page)"


def test_open_and_from_bytes(hello_path):
    for pdf in (quirelle.open(hello_path), quirelle.Pdf.open(hello_path, "page", False, False),
                quirelle.from_bytes(HELLO), quirelle.Pdf.from_bytes(data=HELLO, mode="page", images=False)):
        assert isinstance(pdf, quirelle.Pdf)
        assert pdf.page_count() == 2


def test_installed_package_ships_its_types():
    assert {"py.typed", "_quirelle.pyi"} <= set(os.listdir(os.path.dirname(quirelle.__file__)))


def test_class_has_no_constructor():
    with pytest.raises(TypeError, match="^No constructor defined for Pdf$"):
        quirelle.Pdf()


@pytest.mark.parametrize("call, message", [
    (lambda p: quirelle.open(p, mode="Page"), 'invalid mode Page: expected "section" or "page"'),
    (lambda p: quirelle.open("/nonexistent/x.pdf", mode="Page"), 'invalid mode Page: expected "section" or "page"'),
    (lambda p: quirelle.from_bytes(b"", mode=""), 'invalid mode : expected "section" or "page"'),
    (lambda p: quirelle.open("/nonexistent/missing.pdf"), "read failed: No such file or directory"),
    (lambda p: quirelle.open(p + "\0x"), "read failed: "),
    (lambda p: quirelle.open("/"), "read failed: Is a directory"),
    (lambda p: quirelle.from_bytes(b""), "parse failed: "),
    (lambda p: quirelle.from_bytes(b"%PDF-1.4 not really a pdf at all"), "parse failed: "),
])
def test_open_errors(hello_path, call, message):
    with pytest.raises(ValueError) as error:
        call(hello_path)
    assert str(error.value).startswith(message)


# Why the reader refused the bytes, in words a user can act on, then the
# reader's own text in parentheses.
NOT_A_PDF = b"Minutes of the meeting, saved as .pdf by mistake.\n" * 8
REFUSED = [
    (b"", "empty file", False),
    (NOT_A_PDF, "not a PDF file (", True),
    (b"\x00\xff" * 500, "not a PDF file (", True),
    (b"%PDF-1.4 not really a pdf at all", "damaged: no readable pages (", True),
    (HELLO[:60], "damaged: no readable pages (", True),
    (b"garbage before the header\n" + HELLO[:60], "damaged: no readable pages (", True),
    (pathlib.Path(data_file("enc-r4-aes-128-user-password.pdf")).read_bytes(), "encrypted: needs a password (", True),
]


@pytest.mark.parametrize("data, reason, with_detail", REFUSED)
def test_refused_bytes_are_named(tmp_path, data, reason, with_detail):
    path = tmp_path / "refused.pdf"
    path.write_bytes(data)
    for call, prefix in ((lambda: quirelle.open(path), "open failed: "),
                         (lambda: quirelle.from_bytes(data), "parse failed: ")):
        with pytest.raises(ValueError) as error:
            call()
        message = str(error.value)
        assert message.startswith(prefix + reason)
        if with_detail:  # the reader's own text follows
            assert message.endswith(")") and len(message) > len(prefix + reason) + 1
        else:
            assert message == prefix + reason


def test_open_of_garbage_file(tmp_path):
    path = tmp_path / "garbage.pdf"
    path.write_bytes(b"\x00\xff" * 500)
    with pytest.raises(ValueError, match="^open failed: "):
        quirelle.open(str(path))


@pytest.mark.parametrize("call", [
    lambda p: ext.from_bytes(bytearray(HELLO)),
    lambda p: ext.from_bytes(memoryview(HELLO)),
    lambda p: ext.open(pathlib.Path(p)),
    lambda p: ext.open(p.encode()),
    lambda p: ext.open(p, images=1),
    lambda p: ext.open(p, toc=None),
    lambda p: ext.open(p, mode=b"page"),
    lambda p: ext.open(),
    lambda p: ext.open(p, "section", True, True, True, True),
    lambda p: ext.open(p, tags="no"),
    lambda p: ext.open(p, path=p),
    lambda p: ext.open(p, colour=True),
    lambda p: quirelle.open(3),
    lambda p: quirelle.open(p, images=1),
    lambda p: quirelle.from_bytes("text"),
    lambda p: quirelle.from_bytes(5),  # not five zero bytes
    lambda p: quirelle.from_bytes([37, 80]),
    lambda p: quirelle.from_bytes(HELLO).page_count(1),
    lambda p: quirelle.from_bytes(HELLO).extract_page_text("1"),
    lambda p: quirelle.from_bytes(HELLO).extract_page_text(1.0),
    lambda p: quirelle.from_bytes(HELLO).section(1),
])
def test_argument_type_errors(hello_path, call):
    with pytest.raises(TypeError):
        call(hello_path)


def test_type_error_names_the_argument(hello_path):
    with pytest.raises(TypeError, match="images"):
        quirelle.open(hello_path, images=1)
    with pytest.raises(TypeError, match="data"):
        ext.from_bytes(bytearray(HELLO))


@pytest.mark.parametrize("path", [pathlib.Path, lambda p: p.encode()])
def test_package_open_takes_path_likes(hello_path, path):
    assert quirelle.open(path(hello_path), mode="page").page_count() == 2


@pytest.mark.parametrize("data", [bytearray, memoryview, lambda d: array.array("B", d),
                                  lambda d: memoryview(b"xx" + d)[2:]])
def test_package_from_bytes_takes_bytes_likes(data):
    assert quirelle.from_bytes(data(HELLO), toc=False).page_count() == 2


def test_booleans_accept_false_and_numpy(hello_path):
    quirelle.open(hello_path, images=False, toc=False)
    numpy = pytest.importorskip("numpy")
    quirelle.open(hello_path, images=numpy.bool_(False), toc=numpy.bool_(True))


@pytest.mark.parametrize("method", ["extract_page_text", "debug_page", "_dbg_spans", "_dbg_spans_xy"])
def test_page_numbers(method):
    pdf = quirelle.from_bytes(HELLO)
    call = getattr(pdf, method)
    numbered = method in ("extract_page_text", "debug_page")
    for page in (0, 3, 2**32 - 1):
        with pytest.raises(ValueError) as error:
            call(page)
        assert str(error.value) == ("no page {}".format(page) if numbered else "no page")
    for page in (-1, 2**32, 2**70):
        with pytest.raises(OverflowError, match="page"):
            call(page)
    with pytest.raises(ValueError):
        call(page=0)


def test_bytes_argument_is_copied():
    data = bytearray(HELLO)
    pdf = quirelle.from_bytes(bytes(data))
    data[:] = b"x" * len(data)
    assert pdf.page_count() == 2


def test_every_method_is_callable():
    pdf = quirelle.from_bytes(HELLO)
    for name in METHODS:
        args = ("abstract",) if name == "section" else (1,) if name in (
            "debug_page", "_dbg_spans", "_dbg_spans_xy", "extract_page_text") else ()
        getattr(pdf, name)(*args)


def test_pdf_shared_between_threads():
    pdf = quirelle.from_bytes(HELLO)
    counts = []
    threads = [threading.Thread(target=lambda: counts.append(pdf.page_count())) for _ in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert counts == [2] * 8


def test_dir_shows_the_package_names():
    public = {name for name in dir(quirelle) if not name.startswith("_")}
    assert public - {"cli", "dask"} == {"Pdf", "open", "from_bytes"}  # submodules appear once imported


SECTIONED = simple_pdf(["\n".join([
    text_page(["Traces of a Small Program"], size=24, top=740),
    text_page(["Abstract"], size=16, top=690),
    text_page(["We record the hot loops of a program as traces."], size=10, top=668),
    text_page(["3 Design"], size=16, top=620),
    text_page(["The recorder watches loops as they run."], size=10, top=598),
    text_page(["3.1 Traces"], size=14, top=560),
    text_page(["A trace is one path through a loop, compiled to machine code."], size=10, top=538),
    text_page(["3.2 Trees"], size=14, top=500),
    text_page(["Traces that share a loop header grow into a tree."], size=10, top=478),
])])


@pytest.mark.parametrize("mode", ["section", "page"])
@pytest.mark.parametrize("name, holds, lacks", [
    ("sec-abstract", "hot loops", "one path"),
    ("sec-3.1-traces", "one path", "grow into a tree"),
    ("sec-3.2", "grow into a tree", "one path"),  # an id prefix
    ("sec-3", "watches loops", "hot loops"),
    ("abstract", "hot loops", "one path"),
    ("Trees", "grow into a tree", "hot loops"),
])
def test_section_accepts_the_ids_toc_gives(mode, name, holds, lacks):
    pdf = quirelle.from_bytes(SECTIONED, mode=mode)
    assert [entry[3] for entry in pdf.toc()] == [
        "sec-traces-of-a-small-program", "sec-abstract", "sec-3-design", "sec-3.1-traces", "sec-3.2-trees"]
    html = pdf.section(name)
    assert html is not None and holds in html and lacks not in html
