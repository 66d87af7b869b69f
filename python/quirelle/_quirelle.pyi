# Types of the extension module. Underscored names exist for type checkers
# only: the extension returns plain dicts, tuples and lists.

from typing import Any, Literal, TypedDict, final

_Mode = Literal["section", "page"]
_Ocr = Literal["auto", "always", "off"]

class _Image(TypedDict):
    page: int
    index: int
    width: int
    height: int
    color_space: str | None
    format: str
    data: bytes  # as stored: still encoded by `filters`
    filters: list[str]  # in the order they apply
    decode_parms: list[dict[str, Any] | None]  # one per filter
    bits_per_component: int | None
    components: int | None  # samples per pixel
    palette: bytes | None  # an Indexed colour space's lookup table
    palette_components: int | None  # samples per palette entry

class _Font(TypedDict):
    page: int
    name: str
    subtype: str
    base_font: str
    encoding: str
    embedded: bool
    has_tounicode: bool

class _Table(TypedDict):
    page: int
    n_rows: int
    n_cols: int
    cells: list[list[str]]

class _Link(TypedDict):
    page: int
    rect: list[float]  # [x0, y0, x1, y1]
    kind: Literal["uri", "internal"]
    uri: str | None
    dest_page: int | None
    dest_name: str | None

_TocEntry = tuple[int, str, int, str]  # (level, title, page, anchor_id)

@final
class Pdf:
    @staticmethod
    def open(path: str, mode: _Mode = "section", images: bool = True, toc: bool = True, ocr: _Ocr = "auto",
             lang: str = "eng", tags: bool = True) -> Pdf: ...
    @staticmethod
    def from_bytes(data: bytes, mode: _Mode = "section", images: bool = True, toc: bool = True, ocr: _Ocr = "auto",
                   lang: str = "eng", tags: bool = True) -> Pdf: ...
    def page_count(self) -> int: ...
    def extract_text(self) -> str: ...
    def extract_images(self) -> list[_Image]: ...
    def extract_fonts(self) -> list[_Font]: ...
    def extract_tables(self) -> list[_Table]: ...
    def extract_links(self) -> list[_Link]: ...
    def to_html(self, *, vector_figures: bool = True) -> str: ...
    def toc(self) -> list[_TocEntry]: ...
    def section(self, name: str, *, vector_figures: bool = True) -> str | None: ...
    def _mine_text(self) -> str: ...
    def _dbg_spans(self, page: int) -> list[tuple[str, float, float, float]]: ...
    def _dbg_spans_xy(self, page: int) -> list[tuple[str, float, float, float, float]]: ...
    def debug_page(self, page: int) -> str: ...
    def extract_page_text(self, page: int) -> str: ...

def open(path: str, mode: _Mode = "section", images: bool = True, toc: bool = True, ocr: _Ocr = "auto",
         lang: str = "eng", tags: bool = True) -> Pdf: ...
def from_bytes(data: bytes, mode: _Mode = "section", images: bool = True, toc: bool = True, ocr: _Ocr = "auto",
               lang: str = "eng", tags: bool = True) -> Pdf: ...

__version__: str
__all__ = ["Pdf", "open", "from_bytes", "__version__"]
