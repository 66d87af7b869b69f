"""Typed use of the package: checked by mypy --strict in the test command and
run here, so the type stubs and the extension cannot drift apart unnoticed."""

from __future__ import annotations

import array
from pathlib import Path
from typing import List, Optional, Tuple

import quirelle

DATA = Path(__file__).resolve().parent.parent / "data"


def test_typed_reports() -> None:
    path = DATA / "enc-plain.pdf"
    pdf: quirelle.Pdf = quirelle.open(path, mode="page", images=False, toc=False)
    same = quirelle.from_bytes(array.array("B", path.read_bytes()))
    assert pdf.page_count() == same.page_count() == 1
    assert pdf.extract_page_text(1) == "Sealed words\nOpened without a password"
    spans: List[Tuple[str, float, float, float, float]] = pdf._dbg_spans_xy(1)
    assert spans[0] == ("Sealed ", 72.0, 720.0, 36.0, 12.0)
    (link,) = pdf.extract_links()
    uri: Optional[str] = link["uri"]
    assert (uri, link["kind"], link["dest_page"], link["rect"][2]) == ("https://example.org/sealed", "uri", None, 300.0)
    (image,) = pdf.extract_images()
    assert (image["width"], image["height"], image["color_space"], len(image["data"])) == (4, 2, "DeviceRGB", 32)
    filters: List[str] = image["filters"]
    depth: Optional[int] = image["bits_per_component"]
    assert (filters, image["decode_parms"], depth, image["components"], image["palette"]) == (
        ["FlateDecode"], [None], 8, 3, None)
    font = pdf.extract_fonts()[0]
    assert (font["name"], font["encoding"], font["embedded"], font["has_tounicode"]) == ("C0", "Identity-H", False, True)
    assert pdf.extract_tables() == []


def test_typed_outline() -> None:
    pdf = quirelle.open(str(DATA / "pdfminer-simple5.pdf"))
    html: str = pdf.to_html()
    for level, title, page, anchor in pdf.toc():
        assert level >= 1 and title and page >= 0 and 'id="{}"'.format(anchor) in html
    nothing: Optional[str] = pdf.section("no heading is called this")
    assert nothing is None


def rejected_by_the_type_checker(pdf: quirelle.Pdf) -> None:
    """Never run. Each line must stay a type error: mypy reports an ignore
    comment that is no longer needed."""
    quirelle.open("a.pdf", mode="Page")  # type: ignore[arg-type]
    quirelle.open("a.pdf", images=1)  # type: ignore[arg-type]
    quirelle.from_bytes("not bytes")  # type: ignore[arg-type]
    quirelle.Pdf.open(Path("a.pdf"))  # type: ignore[arg-type]
    quirelle.Pdf.from_bytes(array.array("B"))  # type: ignore[arg-type]
    pdf.extract_page_text("1")  # type: ignore[arg-type]
    pdf.extract_links()[0]["url"]  # type: ignore[typeddict-item]
    len(pdf.section("abstract"))  # type: ignore[arg-type]
