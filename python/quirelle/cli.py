"""The quirelle command: PDF files to HTML, plain text or JSON reports, one
file or a batch on several threads."""

from __future__ import annotations

import argparse
import base64
import glob
import json
import os
import signal
import sys
import tempfile
import threading
from concurrent.futures import Future, ThreadPoolExecutor
from typing import Any, Callable, Dict, List, NoReturn, Optional, Sequence, Set, Tuple

from . import Pdf, __version__, from_bytes
from . import open as open_pdf

EXAMPLES = """\
examples:
  quirelle paper.pdf > paper.html          HTML on standard output
  quirelle paper.pdf -o paper.html --no-images --no-toc
  quirelle --text paper.pdf                plain text in reading order
  quirelle --text --lang eng+deu scan.pdf  a scan read by OCR in English and German
  quirelle --tables report.pdf             the tables as JSON
  quirelle --images --image-data a.pdf     images as JSON, bytes in base64
  quirelle --section abstract paper.pdf    the HTML of one section
  quirelle --section sec-2-results a.pdf   a section by the id --toc gives it
  quirelle papers/ -o html/ --jobs 4       every PDF under papers/, one .html each
  quirelle --text 'scans/**/*.pdf' -o text/  a glob, one .txt each, sub-folders kept
  cat paper.pdf | quirelle -               - reads standard input

Several inputs without -o follow one another on standard output (JSON
reports as one line per file). -o names a file for one input, or a folder
for several inputs, a folder input or a glob, or when it ends with / or
names an existing folder. Exit status: 0 when every file converted, 1 when
any failed (each failure is named on standard error), 2 for a usage error,
130 when interrupted."""

STDIN = "-"  # the input that reads standard input
STDIN_NAME = "stdin"  # its output name in an output folder

# Output kind: (file extension, conversion). Reports are turned into JSON.
KINDS: Dict[str, Tuple[str, Callable[[Pdf, argparse.Namespace], Any]]] = {
    "html": (".html", lambda pdf, args: pdf.to_html(vector_figures=not args.no_vector_figures)),
    "text": (".txt", lambda pdf, args: pdf.extract_text()),
    "section": (".html", lambda pdf, args: section(pdf, args.section, not args.no_vector_figures)),
    "tables": (".json", lambda pdf, args: pdf.extract_tables()),
    "images": (".json", lambda pdf, args: images(pdf, args.image_data)),
    "fonts": (".json", lambda pdf, args: pdf.extract_fonts()),
    "links": (".json", lambda pdf, args: pdf.extract_links()),
    "toc": (".json", lambda pdf, args: [dict(zip(("level", "title", "page", "anchor_id"), entry))
                                        for entry in pdf.toc()]),
}


def section(pdf: Pdf, name: str, vector_figures: bool = True) -> str:
    html = pdf.section(name, vector_figures=vector_figures)
    if html is None:
        raise LookupError("no section matches " + repr(name))
    return html


def images(pdf: Pdf, with_data: bool) -> List[Dict[str, Any]]:
    report: List[Dict[str, Any]] = []
    for image in pdf.extract_images():
        entry: Dict[str, Any] = dict(image)
        data = entry.pop("data")
        if with_data:
            entry["data"] = base64_text(data)
        report.append(entry)
    return report


def parser() -> argparse.ArgumentParser:
    p = argparse.ArgumentParser(prog="quirelle", epilog=EXAMPLES, formatter_class=argparse.RawDescriptionHelpFormatter,
                                description="Convert PDF files to compact HTML (the default), plain text or JSON.")
    p.add_argument("inputs", nargs="+", metavar="INPUT",
                   help="PDF files, folders (searched for *.pdf), globs, or - for standard input")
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
    p.add_argument("--ocr", choices=("auto", "always", "off"), default="auto",
                   help="read scanned pages with Tesseract: auto (pages without text, default), always, off")
    p.add_argument("--lang", default="eng", metavar="LANGS",
                   help="Tesseract languages for --ocr, joined by + (default eng)")
    p.add_argument("--no-tags", action="store_true",
                   help="ignore the structure tree of a tagged PDF: headings and lists from the layout alone")
    p.add_argument("--no-vector-figures", action="store_true",
                   help="leave out the SVG of vector figures, keeping their captions and labels as text")
    p.add_argument("-o", "--output", metavar="PATH",
                   help="output file (one input), or folder (several inputs, a folder or a glob, a PATH "
                        "ending with / or an existing folder)")
    p.add_argument("-j", "--jobs", type=int, default=os.cpu_count() or 1, metavar="N",
                   help="files converted at once (default: the number of CPUs)")
    p.add_argument("--version", action="version", version="quirelle " + __version__)
    return p


def find_inputs(inputs: Sequence[str]) -> Tuple[List[Tuple[str, str]], List[Tuple[str, str]]]:
    """(path, output name without extension) of every PDF the inputs name, in
    order and once each, and (input, reason) for inputs that name none. In a
    folder or a glob, a file keeps its sub-folders below the folder, or below
    the part of the glob before its first wildcard."""
    found: List[Tuple[str, str]] = []
    missing: List[Tuple[str, str]] = []
    for item in inputs:
        if item == STDIN:
            pdfs, reason = [(item, STDIN_NAME)], ""
        elif os.path.isdir(item):
            pdfs = [(path, os.path.relpath(path, item)) for path in pdfs_under(item)]
            reason = "no PDF in this folder"
        elif os.path.exists(item) or not glob.has_magic(item):
            pdfs, reason = [(item, os.path.basename(item))], ""
        else:
            root = glob_root(item)
            pdfs = [(path, os.path.relpath(path, root)) for path in sorted(glob.glob(item, recursive=True))
                    if os.path.isfile(path)]
            reason = "no file matches"
        found += [(path, os.path.splitext(name)[0]) for path, name in pdfs]
        if not pdfs:
            missing.append((item, reason))
    unique: Dict[str, str] = {}
    for path, name in found:
        unique.setdefault(path, name)
    return list(unique.items()), missing


def glob_root(pattern: str) -> str:
    """The folder a glob searches: its leading parts without wildcards."""
    parts = pattern.split(os.sep)
    fixed = []
    for part in parts[:-1]:
        if glob.has_magic(part):
            break
        fixed.append(part)
    return os.sep.join(fixed) or (os.sep if pattern.startswith(os.sep) else os.curdir)


def pdfs_under(folder: str) -> List[str]:
    paths = []
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        paths += [os.path.join(root, f) for f in sorted(files) if f.lower().endswith(".pdf")]
    return paths


def open_input(path: str, args: argparse.Namespace, stdin: Optional[bytes]) -> Pdf:
    settings: Dict[str, Any] = {"mode": args.mode, "images": not args.no_images, "toc": not args.no_toc,
                                "ocr": args.ocr, "lang": args.lang,
                                "tags": not args.no_tags}
    if path == STDIN and stdin is not None:
        return from_bytes(stdin, **settings)
    return open_pdf(path, **settings)


def convert(pdf: Pdf, path: str, args: argparse.Namespace, lines: bool) -> str:
    """The output for one file: text or HTML as it is, a report as JSON (one
    line holding the file name too when `lines`)."""
    extension, conversion = KINDS[args.kind]
    result = conversion(pdf, args)
    if extension != ".json":
        text: str = result
        return text if text.endswith("\n") or not text else text + "\n"
    if lines:
        return json.dumps({"file": path, args.kind: result}, ensure_ascii=False, default=base64_text) + "\n"
    return json.dumps(result, ensure_ascii=False, indent=2, default=base64_text) + "\n"


def base64_text(value: Any) -> str:
    """Bytes in a report (a palette, decode parameters) as base64 in JSON."""
    if isinstance(value, bytes):
        return base64.b64encode(value).decode("ascii")
    raise TypeError("{} is not JSON serializable".format(type(value).__name__))


# Temporary files being written. An output appears under its own name only
# once complete (a rename), so an interrupted or killed run never leaves
# half a file; an interrupted run also removes these.
UNFINISHED: Set[str] = set()
# New files get the permissions the umask gives, as open() would give them;
# mkstemp makes them private. Set by main().
FILE_MODE = 0o644


def write_file(path: str, text: str) -> None:
    folder = os.path.dirname(path) or os.curdir
    os.makedirs(folder, exist_ok=True)
    handle, temporary = tempfile.mkstemp(dir=folder, prefix="." + os.path.basename(path) + ".", suffix=".part")
    UNFINISHED.add(temporary)
    try:
        with os.fdopen(handle, "w", encoding="utf-8") as f:
            f.write(text)
        os.chmod(temporary, FILE_MODE)
        os.replace(temporary, path)
    except BaseException:
        remove_quietly(temporary)
        raise
    finally:
        UNFINISHED.discard(temporary)


def remove_quietly(path: str) -> None:
    try:
        os.remove(path)
    except OSError:
        pass


def check_writable(folder: str, create: bool) -> Optional[str]:
    """Why no output can be written in `folder`, or None; an output folder
    is made when missing, the folder of an output file must exist. Tried by
    writing, since permission bits do not tell (root, read-only mounts)."""
    try:
        if create:
            os.makedirs(folder, exist_ok=True)
        elif not os.path.isdir(folder):
            return "no such folder"
        with tempfile.TemporaryFile(dir=folder):
            pass
    except OSError as error:
        return error.strerror or str(error)
    return None


def reason(error: Exception) -> str:
    if isinstance(error, (ValueError, OSError, LookupError)):
        return str(error)
    return "{}: {}".format(type(error).__name__, error)


def main(argv: Optional[Sequence[str]] = None) -> int:
    global FILE_MODE
    umask = os.umask(0)
    os.umask(umask)
    FILE_MODE = 0o666 & ~umask
    try:
        return run(argv)
    except KeyboardInterrupt:
        interrupted()
    except BrokenPipeError:  # the reader of standard output went away
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        return 1


def interrupted() -> NoReturn:
    """Ends the process at once with status 130, as a shell reports SIGINT:
    conversions in flight cannot be stopped and their results are not
    wanted, so nothing waits for them. Outputs already written stay."""
    signal.signal(signal.SIGINT, signal.SIG_IGN)  # a second Ctrl-C changes nothing
    for temporary in list(UNFINISHED):
        remove_quietly(temporary)
    try:
        sys.stdout.flush()
    except OSError:
        pass
    os.write(sys.stderr.fileno(), b"quirelle: interrupted\n")
    os._exit(130)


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
                                        for i in args.inputs if i != STDIN)
    output: Optional[str] = args.output
    to_folder = output is not None and (batch or os.path.isdir(output) or output.endswith(("/", os.sep)))
    folder = output if to_folder else None
    if folder and os.path.exists(folder) and not os.path.isdir(folder):
        p.error("-o {}: several outputs need a folder".format(folder))
    if output is not None:  # found out before any conversion, not once per file
        target = folder or os.path.dirname(output) or os.curdir
        why = check_writable(target, create=folder is not None)
        if why:
            print("quirelle: {}: cannot write there: {}".format(target, why), file=sys.stderr)
            return 1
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
    stdin = sys.stdin.buffer.read() if any(path == STDIN for path, _ in files) else None

    bar = Progress(len(files), enabled=batch and sys.stderr.isatty())

    def work(path: str, name: str) -> Optional[str]:
        pages: Optional[int] = None
        try:
            pdf = open_input(path, args, stdin)
            pages = pdf.page_count()
            bar.opened(pages)
            text = convert(pdf, path, args, lines=batch and folder is None)
            if folder:
                write_file(os.path.join(folder, name + extension), text)
            elif output is not None:
                write_file(output, text)
            else:
                return text
            return None
        finally:
            bar.finished(pages)

    pool = ThreadPoolExecutor(max_workers=args.jobs)
    futures: List[Tuple[str, "Future[Optional[str]]"]] = []
    try:
        futures = [(path, pool.submit(work, path, name)) for path, name in files]
        for path, future in futures:
            try:
                text = future.result()
            except Exception as error:  # reported by name; the batch goes on
                failures += 1
                bar.write("quirelle: {}: {}".format(path, reason(error)))
                continue
            if text:
                sys.stdout.buffer.write(text.encode("utf-8"))
                sys.stdout.flush()
    except BaseException:
        # Interrupted or the reader went away: files not started never start
        # and nothing waits for those in flight.
        for _, future in futures:
            future.cancel()
        pool.shutdown(wait=False)
        raise
    finally:
        bar.close()
    pool.shutdown()
    return 1 if failures else 0


class Progress:
    """A progress bar on standard error, counted in pages since a file's
    conversion time follows its pages, not its count. A file not opened yet
    is counted as the average of those opened, so the total (and the time
    left) is an estimate until every file is open."""

    def __init__(self, files: int, enabled: bool, stream: Any = None) -> None:
        self.files = files
        self.opened_files = 0
        self.opened_pages = 0
        self.unreadable_files = 0  # failed before they were open: no pages
        self.finished_files = 0
        self.lock = threading.Lock()
        self.bar: Any = None
        if enabled:
            from tqdm import tqdm
            self.bar = tqdm(total=0, unit="page", file=stream or sys.stderr, dynamic_ncols=True)
            self.bar.set_postfix_str(self.files_done())

    def files_done(self) -> str:
        return "{}/{} files".format(self.finished_files, self.files)

    def estimated_pages(self) -> int:
        unopened = self.files - self.opened_files - self.unreadable_files
        average = self.opened_pages / self.opened_files if self.opened_files else 0.0
        return self.opened_pages + round(unopened * average)

    def opened(self, pages: int) -> None:
        with self.lock:
            self.opened_files += 1
            self.opened_pages += pages
            if self.bar is not None:
                self.bar.total = self.estimated_pages()
                self.bar.refresh()

    def finished(self, pages: Optional[int]) -> None:
        """A file done, converted or failed; `pages` is None when it never opened."""
        with self.lock:
            self.finished_files += 1
            if pages is None:
                self.unreadable_files += 1
            if self.bar is not None:
                self.bar.total = self.estimated_pages()
                self.bar.set_postfix_str(self.files_done(), refresh=False)
                self.bar.update(pages or 0)

    def write(self, message: str) -> None:
        if self.bar is not None:
            self.bar.write(message, file=sys.stderr)
        else:
            print(message, file=sys.stderr)

    def close(self) -> None:
        if self.bar is not None:
            self.bar.close()
