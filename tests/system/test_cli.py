"""The quirelle command as a user runs it: the installed console script in a
subprocess, on single files, on a folder holding a damaged file, with JSON
reports and with --section."""

import base64
import io
import json
import os
import signal
import subprocess
import sys
import time
import zlib

import pytest

from fixture_files import data_file
from pdf_writer import PdfWriter, ref, simple_pdf, text_page

SCRIPT = os.path.join(os.path.dirname(sys.executable), "quirelle")
COMMAND = [SCRIPT] if os.path.exists(SCRIPT) else [sys.executable, "-m", "quirelle"]

BODY = ["Short papers convert into compact HTML for language models.",
        "Each section keeps its heading and the paragraphs under it."]
PAPER = simple_pdf(["\n".join([
    text_page(["A Small Test Paper"], size=24, top=740),
    text_page(["Abstract"], size=16, top=690),
    text_page(["We summarise the paper in these words."] + BODY, size=10, top=668),
    text_page(["1 Introduction"], size=16, top=600),
    text_page(["Converting papers is the subject of this section."] + BODY, size=10, top=578),
])])


def run(*args, cwd=None):
    return subprocess.run(COMMAND + [str(a) for a in args], capture_output=True, text=True, cwd=cwd, timeout=300)


@pytest.fixture
def paper(tmp_path):
    path = tmp_path / "paper.pdf"
    path.write_bytes(PAPER)
    return path


def test_python_dash_m_runs_the_same_command():
    done = subprocess.run([sys.executable, "-m", "quirelle", "--version"], capture_output=True, text=True)
    assert (done.returncode, done.stdout) == (0, "quirelle 0.0.4\n")


def test_single_file_as_text(paper, tmp_path):
    done = run("--text", paper)
    assert (done.returncode, done.stderr) == (0, "")
    assert "1 Introduction\nConverting papers is the subject of this section.\n" in done.stdout
    assert run("--text", paper, "-o", tmp_path / "paper.txt").stdout == ""
    assert (tmp_path / "paper.txt").read_text(encoding="utf-8") == done.stdout


def test_single_file_as_html(paper, tmp_path):
    done = run(paper)
    assert (done.returncode, done.stderr) == (0, "")
    assert done.stdout.startswith("<!doctype html>") and "Converting papers is the subject" in done.stdout
    assert run(paper, "-o", tmp_path).returncode == 0  # into an existing folder
    assert (tmp_path / "paper.html").read_text(encoding="utf-8") == done.stdout


def test_no_vector_figures_keeps_caption_and_labels(tmp_path):
    chart = "".join("{} 500 20 {} re f\n".format(120 + 40 * i, 20 + 15 * i) for i in range(6))
    chart += "110 500 m 360 500 l S 110 500 m 110 600 l S\n"
    chart += "0 g BT /F1 7 Tf " + " ".join("1 0 0 1 {} 490 Tm ({}) Tj".format(122 + 40 * i, 2010 + i)
                                            for i in range(6)) + " ET\n"
    path = tmp_path / "chart.pdf"
    path.write_bytes(simple_pdf([chart + text_page(["Figure 1: Rainfall by year."], size=10, top=470)]))
    drawn, left_out = run(path), run("--no-vector-figures", path)
    assert (left_out.returncode, left_out.stderr) == (0, "")
    assert "<svg" in drawn.stdout and "<svg" not in left_out.stdout
    assert "Figure 1: Rainfall by year." in left_out.stdout and "2010 2011 2012" in left_out.stdout


@pytest.mark.parametrize("options, extension, start", [
    (["--text"], ".txt", "A Small Test Paper\n"),
    ([], ".html", "<!doctype html>"),
])
def test_folder_batch_goes_on_past_a_damaged_file(tmp_path, options, extension, start):
    folder = tmp_path / "in"
    (folder / "sub").mkdir(parents=True)
    (folder / "a.pdf").write_bytes(PAPER)
    (folder / "sub" / "b.PDF").write_bytes(PAPER)
    (folder / "damaged.pdf").write_bytes(PAPER[:60])
    (folder / "notes.txt").write_text("not a PDF, not an input")
    done = run(*options, "--jobs", 2, folder, "-o", tmp_path / "out")
    assert done.returncode == 1
    # One line for the damaged file, and no progress bar: stderr is no terminal.
    (line,) = done.stderr.splitlines()
    assert line.startswith("quirelle: {}: open failed: ".format(folder / "damaged.pdf"))
    written = sorted(os.path.relpath(os.path.join(root, f), tmp_path / "out")
                     for root, _, files in os.walk(tmp_path / "out") for f in files)
    assert written == ["a" + extension, os.path.join("sub", "b" + extension)]
    for name in written:
        assert (tmp_path / "out" / name).read_text(encoding="utf-8").startswith(start)


@pytest.mark.parametrize("option, file, check", [
    ("--tables", "camelot-agstat.pdf", lambda r: r[0]["n_cols"] == 11 and ["1", "Balasore"] in [c[:2] for c in r[0]["cells"]]),
    ("--images", "enc-plain.pdf", lambda r: r == [{"page": 1, "index": 0, "width": 4, "height": 2,
                                                   "color_space": "DeviceRGB", "format": "raw",
                                                   "filters": ["FlateDecode"], "decode_parms": [None],
                                                   "bits_per_component": 8, "components": 3, "palette": None,
                                                   "palette_components": None}]),
    ("--fonts", "enc-plain.pdf", lambda r: [f["base_font"] for f in r] == ["Sealed", "Helvetica"]),
    ("--links", "enc-plain.pdf", lambda r: [l["uri"] for l in r] == ["https://example.org/sealed"]),
    ("--toc", "pdfminer-simple5.pdf", lambda r: r and set(r[0]) == {"level", "title", "page", "anchor_id"}),
])
def test_json_reports_parse(option, file, check):
    done = run(option, data_file(file))
    assert (done.returncode, done.stderr) == (0, "")
    assert check(json.loads(done.stdout))


def test_image_bytes_only_when_asked():
    done = run("--images", "--image-data", data_file("enc-plain.pdf"))
    (image,) = json.loads(done.stdout)
    assert zlib.decompress(base64.b64decode(image["data"])) == bytes(range(24))


def test_several_reports_on_stdout_are_json_lines():
    files = [data_file("enc-plain.pdf"), data_file("enc-r6-aes-256.pdf")]
    done = run("--links", *files)
    lines = [json.loads(line) for line in done.stdout.splitlines()]
    assert [line["file"] for line in lines] == files
    assert lines[0]["links"] == lines[1]["links"] != []


def test_section(paper):
    done = run("--section", "introduction", paper)
    assert (done.returncode, done.stderr) == (0, "")
    assert "1 Introduction" in done.stdout and "Converting papers is the subject" in done.stdout
    assert "We summarise the paper" not in done.stdout
    missing = run("--section", "no heading is called this", paper)
    assert (missing.returncode, missing.stdout) == (1, "")
    assert missing.stderr.startswith("quirelle: {}: no section matches".format(paper))


@pytest.mark.parametrize("args", [
    [],
    ["--text", "--tables", "x.pdf"],
    ["--image-data", "x.pdf"],
    ["--jobs", "0", "x.pdf"],
    ["--mode", "pages", "x.pdf"],
])
def test_usage_errors(args):
    done = run(*args)
    assert done.returncode == 2 and "usage: quirelle" in done.stderr


def test_inputs_that_name_no_file(tmp_path):
    done = run("--text", tmp_path / "missing.pdf", tmp_path / "*.pdf")
    assert done.returncode == 1
    assert done.stderr.splitlines() == [
        "quirelle: {}: no file matches".format(tmp_path / "*.pdf"),
        "quirelle: {}: read failed: No such file or directory".format(tmp_path / "missing.pdf")]


def test_ctrl_c_ends_a_batch_at_once(paper, tmp_path):
    """SIGINT while a conversion is in flight: the command does not wait for
    it. The file in flight is a FIFO nobody writes, so reading it never ends
    and a command that waited would be killed by the timeout below."""
    fifo = tmp_path / "never.pdf"
    os.mkfifo(fifo)
    out = tmp_path / "out"
    process = subprocess.Popen(COMMAND + [str(paper), str(fifo), "-o", str(out), "--jobs", "1"],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        for _ in range(600):  # the first file written, then the FIFO is being read
            if (out / "paper.html").exists():
                break
            time.sleep(0.1)
        process.send_signal(signal.SIGINT)
        stdout, stderr = process.communicate(timeout=30)
    finally:
        process.kill()
    assert (process.returncode, stdout, stderr) == (130, "", "quirelle: interrupted\n")
    assert os.listdir(out) == ["paper.html"]  # no partial output, no temporary file
    assert (out / "paper.html").read_text(encoding="utf-8") == run(paper).stdout


@pytest.mark.parametrize("output, written", [
    ("made/", "made/paper.html"),  # a trailing slash names a folder, made when missing
    ("made/deeper/", "made/deeper/paper.html"),
    ("there", "there/paper.html"),  # an existing folder
    ("paper.out.html", "paper.out.html"),
])
def test_output_folder_or_file(paper, tmp_path, output, written):
    (tmp_path / "there").mkdir()
    done = run(paper, "-o", output, cwd=tmp_path)
    assert (done.returncode, done.stdout, done.stderr) == (0, "", "")
    assert (tmp_path / written).read_text(encoding="utf-8") == run(paper).stdout
    leftovers = [f for _, _, files in os.walk(tmp_path) for f in files if f.endswith(".part")]
    assert leftovers == []


def read_only_folder(tmp_path):
    folder = tmp_path / "read-only"
    folder.mkdir()
    folder.chmod(0o555)
    return folder


# (what stands in the way, -o given, the folder the message names, its reason)
UNWRITABLE = [
    (lambda t: (t / "file").write_text("x"), "file/out/", "file/out/", "Not a directory"),
    (lambda t: None, "missing/paper.html", "missing", "no such folder"),
    (read_only_folder, "read-only/", "read-only/", "Permission denied"),
    (read_only_folder, "read-only/paper.html", "read-only", "Permission denied"),
]


@pytest.mark.parametrize("make, output, folder, why", UNWRITABLE)
def test_unwritable_output_fails_before_any_conversion(paper, tmp_path, make, output, folder, why):
    if why == "Permission denied" and os.geteuid() == 0:
        pytest.skip("root writes into read-only folders")
    make(tmp_path)
    damaged = tmp_path / "damaged.pdf"
    damaged.write_bytes(PAPER[:60])
    batch = [paper, damaged, tmp_path / "missing.pdf"]  # for a batch, -o always names a folder
    for inputs in ([paper], batch) if output.endswith("/") else ([paper],):
        done = run(*inputs, "-o", output, cwd=tmp_path)
        # One line, not one per file: nothing was converted.
        assert (done.returncode, done.stdout) == (1, "")
        assert done.stderr == "quirelle: {}: cannot write there: {}\n".format(folder, why)


NOT_A_PDF = b"Just some notes, saved with the wrong extension.\n" * 4
TRUNCATED = PAPER[:60]


# (bytes of the file, the message after "open failed: " / "parse failed: ")
UNREADABLE = [
    (b"", "empty file"),
    (NOT_A_PDF, "not a PDF file ("),
    (TRUNCATED, "damaged: no readable pages ("),
]


@pytest.mark.parametrize("data, message", UNREADABLE)
def test_unreadable_input_is_named_in_the_readers_words(tmp_path, data, message):
    path = tmp_path / "input.pdf"
    path.write_bytes(data)
    done = run("--text", path)
    assert (done.returncode, done.stdout) == (1, "")
    (line,) = done.stderr.splitlines()
    assert line.startswith("quirelle: {}: open failed: {}".format(path, message))
    piped = subprocess.run(COMMAND + ["--text", "-"], input=data, capture_output=True, timeout=300)
    assert (piped.returncode, piped.stdout) == (1, b"")
    assert piped.stderr.decode().startswith("quirelle: -: parse failed: " + message)


def test_dash_reads_standard_input(paper, tmp_path):
    done = subprocess.run(COMMAND + ["-"], input=PAPER, capture_output=True, timeout=300)
    assert (done.returncode, done.stderr) == (0, b"")
    assert done.stdout.decode("utf-8") == run(paper).stdout
    done = subprocess.run(COMMAND + ["--text", "-", "-o", str(tmp_path) + "/out/"], input=PAPER, capture_output=True)
    assert done.returncode == 0
    assert (tmp_path / "out" / "stdin.txt").read_text(encoding="utf-8") == run("--text", paper).stdout


def test_recursive_glob_keeps_sub_folders(tmp_path):
    for name in ("nest/a.pdf", "nest/sub/a.pdf", "nest/sub/deeper/b.pdf"):
        (tmp_path / name).parent.mkdir(parents=True, exist_ok=True)
        (tmp_path / name).write_bytes(PAPER)
    done = run("--text", "nest/**/*.pdf", "-o", "out", cwd=tmp_path)
    assert (done.returncode, done.stderr) == (0, "")
    written = sorted(os.path.relpath(os.path.join(root, f), tmp_path / "out")
                     for root, _, files in os.walk(tmp_path / "out") for f in files)
    assert written == ["a.txt", os.path.join("sub", "a.txt"), os.path.join("sub", "deeper", "b.txt")]


@pytest.mark.parametrize("name, start", [
    ("sec-abstract", "<section id=\"sec-abstract\">"),  # ids as --toc prints them
    ("sec-1-introduction", "<section id=\"sec-1-introduction\">"),
    ("sec-1", "<section id=\"sec-1-introduction\">"),  # an id prefix
    ("Abstract", "<section id=\"sec-abstract\">"),
])
def test_section_by_the_ids_toc_prints(paper, name, start):
    ids = [entry["anchor_id"] for entry in json.loads(run("--toc", paper).stdout)]
    assert "sec-abstract" in ids and "sec-1-introduction" in ids
    done = run("--section", name, paper)
    assert (done.returncode, done.stderr) == (0, "")
    assert done.stdout.startswith(start)


def test_progress_counts_pages_and_estimates_unopened_files():
    from quirelle.cli import Progress

    progress = Progress(4, enabled=True, stream=io.StringIO())
    progress.opened(10)
    assert progress.bar.total == 40  # three files not open yet, counted as the average one
    progress.finished(10)
    progress.opened(30)
    assert (progress.bar.n, progress.bar.total) == (10, 80)
    progress.finished(None)  # a file that never opened has no pages to count
    assert progress.bar.total == 60
    progress.close()


def test_image_report_bytes_are_base64_in_json(tmp_path):
    w = PdfWriter()
    catalog, pages = w.reserve(), w.reserve()
    globals_ = w.add_stream(b"globals")
    indexed = w.add_stream(b"\x00", "/Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 "
                           "/ColorSpace [/Indexed /DeviceRGB 0 <ff8000>]")
    scan = w.add_stream(b"page", "/Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 1 "
                        "/DecodeParms << /JBIG2Globals {} >>".format(ref(globals_)), filters="/JBIG2Decode")
    content = w.add_stream("/A Do /B Do")
    page = w.add("<< /Type /Page /Parent {} /Contents {} /Resources << /XObject << /A {} /B {} >> >> >>".format(
        ref(pages), ref(content), ref(indexed), ref(scan)))
    w.add("<< /Type /Pages /Kids [{}] /Count 1 >>".format(ref(page)), pages)
    w.add("<< /Type /Catalog /Pages {} >>".format(ref(pages)), catalog)
    path = tmp_path / "images.pdf"
    path.write_bytes(w.tobytes(catalog))
    done = run("--images", path)
    assert (done.returncode, done.stderr) == (0, "")
    palette, scan_entry = json.loads(done.stdout)
    assert base64.b64decode(palette["palette"]) == b"\xff\x80\x00"
    assert base64.b64decode(scan_entry["decode_parms"][0]["JBIG2Globals"]) == b"globals"
