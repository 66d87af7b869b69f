"""PDF to compact, structured HTML for language models, and fast extraction of
text, tables, images, fonts, links and the outline."""

# Annotations are strings and the names they need are imported for type
# checkers only, so that dir(quirelle) shows the package's own names.
import os as _os
import typing as _typing

# A wheel carries Tesseract's English data beside the extension; the
# engine looks there first (then TESSDATA_PREFIX and the system's folders).
_tessdata = _os.path.join(_os.path.dirname(__file__), "tessdata")
if _os.path.isdir(_tessdata):
    _os.environ.setdefault("QUIRELLE_TESSDATA", _tessdata)
del _tessdata
# Tesseract's OpenMP runtime reads its thread limit once, as the extension
# loads: one thread per engine, since pages already run in parallel.
_os.environ.setdefault("OMP_THREAD_LIMIT", "1")

from . import _quirelle  # noqa: E402
from ._quirelle import Pdf, __version__

if _typing.TYPE_CHECKING:
    from os import PathLike
    from typing import Union

    from typing_extensions import Buffer

    from ._quirelle import _Mode, _Ocr

__all__ = ["Pdf", "open", "from_bytes", "__version__"]


def open(  # noqa: A001 - the module-level shorthand keeps its name
    path: "Union[str, PathLike[str]]",
    mode: "_Mode" = "section",
    images: bool = True,
    toc: bool = True,
    ocr: "_Ocr" = "auto",
    lang: str = "eng",
    tags: bool = True,
) -> Pdf:
    """Open a PDF from a filesystem path (a str or any os.PathLike), e.g.
    `quirelle.open("file.pdf")`. `mode` selects the `to_html()` structure
    (`"section"` default / `"page"`); `images=False` emits `<image N>`
    placeholders instead of inline base64 images; `toc=False` omits the
    table-of-contents nav. `ocr` reads scanned pages with Tesseract:
    `"auto"` (default) a page with no text whose images cover most of it,
    `"always"` every page with images, `"off"` none; `lang` names the
    Tesseract languages, joined by "+" (default `"eng"`); `tags=False`
    ignores the structure tree of a tagged PDF and finds headings, lists and
    the title from the layout alone. Raises ValueError when the file cannot
    be read or is not a loadable PDF, or when the data of a language asked
    for is not installed."""
    return _quirelle.open(_os.fsdecode(path), mode, images, toc, ocr, lang, tags)


def from_bytes(
    data: "Buffer",
    mode: "_Mode" = "section",
    images: bool = True,
    toc: bool = True,
    ocr: "_Ocr" = "auto",
    lang: str = "eng",
    tags: bool = True,
) -> Pdf:
    """Open a PDF from its bytes: bytes, bytearray, memoryview or any other
    object with the buffer protocol (the data is copied). See `open` for the
    `mode`/`images`/`toc`/`ocr`/`lang`/`tags` flags. Raises ValueError when
    the data is not a loadable PDF."""
    # memoryview raises TypeError for objects without the buffer protocol.
    raw = data if isinstance(data, bytes) else memoryview(data).tobytes()
    return _quirelle.from_bytes(raw, mode, images, toc, ocr, lang, tags)
