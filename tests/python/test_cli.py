"""The quirelle command as a user runs it: the installed console script in a
subprocess, on single files, on a folder holding a damaged file, with JSON
reports and with --section."""

import base64
import json
import os
import subprocess
import sys
import zlib

import pytest

from conftest import data_file
from pdf_writer import simple_pdf, text_page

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
                                                   "color_space": "DeviceRGB", "format": "raw"}]),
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
