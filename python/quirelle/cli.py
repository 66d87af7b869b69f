"""The quirelle command: PDF files to HTML, plain text or JSON reports, one
file or a batch on several threads."""

from __future__ import annotations

import argparse
import base64
import glob
import json
import os
import sys
import threading
from concurrent.futures import Future, ThreadPoolExecutor
from typing import Any, Callable, Dict, List, Optional, Sequence, Tuple

from . import Pdf, __version__
from . import open as open_pdf

EXAMPLES = """\
examples:
  quirelle paper.pdf > paper.html          HTML on standard output
  quirelle paper.pdf -o paper.html --no-images --no-toc
  quirelle --text paper.pdf                plain text in reading order
  quirelle --tables report.pdf             the tables as JSON
  quirelle --images --image-data a.pdf     images as JSON, bytes in base64
  quirelle --section abstract paper.pdf    the HTML of one section
  quirelle papers/ -o html/ --jobs 4       every PDF under papers/, one .html each
  quirelle --text 'scans/*.pdf' -o text/   a glob, one .txt each

Several inputs without -o follow one another on standard output (JSON
reports as one line per file). Exit status: 0 when every file converted,
1 when any failed (each failure is named on standard error), 2 for a usage
error."""

# Output kind: (file extension, conversion). Reports are turned into JSON.
KINDS: Dict[str, Tuple[str, Callable[[Pdf, argparse.Namespace], Any]]] = {
    "html": (".html", lambda pdf, args: pdf.to_html()),
    "text": (".txt", lambda pdf, args: pdf.extract_text()),
    "section": (".html", lambda pdf, args: section(pdf, args.section)),
    "tables": (".json", lambda pdf, args: pdf.extract_tables()),
    "images": (".json", lambda pdf, args: images(pdf, args.image_data)),
    "fonts": (".json", lambda pdf, args: pdf.extract_fonts()),
    "links": (".json", lambda pdf, args: pdf.extract_links()),
    "toc": (".json", lambda pdf, args: [dict(zip(("level", "title", "page", "anchor_id"), entry))
                                        for entry in pdf.toc()]),
}


def section(pdf: Pdf, name: str) -> str:
    html = pdf.section(name)
    if html is None:
        raise LookupError("no section matches " + repr(name))
    return html


def images(pdf: Pdf, with_data: bool) -> List[Dict[str, Any]]:
    report: List[Dict[str, Any]] = []
    for image in pdf.extract_images():
        entry: Dict[str, Any] = dict(image)
        data = entry.pop("data")
        if with_data:
            entry["data"] = base64.b64encode(data).decode("ascii")
        report.append(entry)
    return report


def parser() -> argparse.ArgumentParser:
    p = argparse.ArgumentParser(prog="quirelle", epilog=EXAMPLES, formatter_class=argparse.RawDescriptionHelpFormatter,
                                description="Convert PDF files to compact HTML (the default), plain text or JSON.")
    p.add_argument("inputs", nargs="+", metavar="INPUT", help="PDF files, folders (searched for *.pdf) or globs")
    kind = p.add_mutually_exclusive_group()
    kind.add_argument("--text", dest="kind", action="store_const", const="text", help="plain text")
    kind.add_argument("--section", metavar="NAME",
                      help="the HTML of one section: its id, an id prefix or part of its title")
    for name, what in (("tables", "tables as cell grids"), ("images", "images, without their bytes"),
                       ("fonts", "fonts of each page"), ("links", "hyperlinks"), ("toc", "the outline")):
        kind.add_argument("--" + name, dest="kind", action="store_const", const=name, help="JSON: " + what)
    p.add_argument("--image-data", action="store_true", help="with --images: include the bytes, in base64")
    p.add_argument("--mode", choices=("section", "page"), default="section",
                   help="HTML structure: nested logical sections (default) or one section per page")
    p.add_argument("--no-images", action="store_true", help="write <image N> placeholders instead of images")
    p.add_argument("--no-toc", action="store_true", help="leave out the table of contents")
    p.add_argument("-o", "--output", metavar="PATH",
                   help="output file (one input) or folder (several inputs, a folder or a glob)")
    p.add_argument("-j", "--jobs", type=int, default=os.cpu_count() or 1, metavar="N",
                   help="files converted at once (default: the number of CPUs)")
    p.add_argument("--version", action="version", version="quirelle " + __version__)
    return p


def find_inputs(inputs: Sequence[str]) -> Tuple[List[Tuple[str, str]], List[Tuple[str, str]]]:
    """(path, output name without extension) of every PDF the inputs name, in
    order and once each, and (input, reason) for inputs that name none."""
    found: List[Tuple[str, str]] = []
    missing: List[Tuple[str, str]] = []
    for item in inputs:
        if os.path.isdir(item):
            pdfs = [(path, os.path.relpath(path, item)) for path in pdfs_under(item)]
            reason = "no PDF in this folder"
        elif os.path.exists(item) or not glob.has_magic(item):
            pdfs, reason = [(item, os.path.basename(item))], ""
        else:
            pdfs = [(path, os.path.basename(path)) for path in sorted(glob.glob(item, recursive=True))
                    if os.path.isfile(path)]
            reason = "no file matches"
        found += [(path, os.path.splitext(name)[0]) for path, name in pdfs]
        if not pdfs:
            missing.append((item, reason))
    unique: Dict[str, str] = {}
    for path, name in found:
        unique.setdefault(path, name)
    return list(unique.items()), missing


def pdfs_under(folder: str) -> List[str]:
    paths = []
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        paths += [os.path.join(root, f) for f in sorted(files) if f.lower().endswith(".pdf")]
    return paths


def convert(path: str, args: argparse.Namespace, lines: bool) -> str:
    """The output for one file: text or HTML as it is, a report as JSON (one
    line holding the file name too when `lines`)."""
    pdf = open_pdf(path, mode=args.mode, images=not args.no_images, toc=not args.no_toc)
    extension, conversion = KINDS[args.kind]
    result = conversion(pdf, args)
    if extension != ".json":
        text: str = result
        return text if text.endswith("\n") or not text else text + "\n"
    if lines:
        return json.dumps({"file": path, args.kind: result}, ensure_ascii=False) + "\n"
    return json.dumps(result, ensure_ascii=False, indent=2) + "\n"


def write_file(path: str, text: str) -> None:
    folder = os.path.dirname(path)
    if folder:
        os.makedirs(folder, exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def reason(error: Exception) -> str:
    if isinstance(error, (ValueError, OSError, LookupError)):
        return str(error)
    return "{}: {}".format(type(error).__name__, error)


def main(argv: Optional[Sequence[str]] = None) -> int:
    try:
        return run(argv)
    except BrokenPipeError:  # the reader of standard output went away
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        return 1


def run(argv: Optional[Sequence[str]]) -> int:
    p = parser()
    args = p.parse_args(argv)
    if args.section is not None:
        args.kind = "section"
    args.kind = args.kind or "html"
    if args.image_data and args.kind != "images":
        p.error("--image-data needs --images")
    if args.jobs < 1:
        p.error("--jobs must be at least 1")
    batch = len(args.inputs) > 1 or any(os.path.isdir(i) or (glob.has_magic(i) and not os.path.exists(i))
                                        for i in args.inputs)
    folder = args.output if args.output and (batch or os.path.isdir(args.output)) else None
    if folder and os.path.exists(folder) and not os.path.isdir(folder):
        p.error("-o {}: several outputs need a folder".format(folder))
    found, problems = find_inputs(args.inputs)
    extension = KINDS[args.kind][0]
    files: List[Tuple[str, str]] = []
    owners: Dict[str, str] = {}  # output name -> input: in a folder, two inputs may want one name
    for path, name in found:
        if folder and owners.setdefault(name, path) != path:
            problems.append((path, "output {}{} is taken by {}".format(name, extension, owners[name])))
        else:
            files.append((path, name))
    for item, why in problems:
        print("quirelle: {}: {}".format(item, why), file=sys.stderr)
    failures = len(problems)

    bar = progress(len(files)) if batch else None
    lock = threading.Lock()

    def work(path: str, name: str) -> Optional[str]:
        text = convert(path, args, lines=batch and folder is None)
        if folder:
            write_file(os.path.join(folder, name + extension), text)
        elif args.output:
            write_file(args.output, text)
        else:
            return text
        return None

    def done(_: "Future[Optional[str]]") -> None:
        if bar is not None:
            with lock:
                bar.update(1)

    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [(path, pool.submit(work, path, name)) for path, name in files]
        for _, future in futures:
            future.add_done_callback(done)
        try:
            for path, future in futures:
                try:
                    text = future.result()
                except Exception as error:  # reported by name; the batch goes on
                    failures += 1
                    message = "quirelle: {}: {}".format(path, reason(error))
                    if bar is not None:
                        bar.write(message, file=sys.stderr)
                    else:
                        print(message, file=sys.stderr)
                    continue
                if text:
                    sys.stdout.buffer.write(text.encode("utf-8"))
                    sys.stdout.flush()
        except (KeyboardInterrupt, BrokenPipeError):
            for _, future in futures:
                future.cancel()
            raise
        finally:
            if bar is not None:
                bar.close()
    return 1 if failures else 0


def progress(total: int) -> Any:
    """A progress bar on standard error, silent when that is not a terminal."""
    from tqdm import tqdm
    return tqdm(total=total, unit="file", file=sys.stderr, disable=not sys.stderr.isatty())
