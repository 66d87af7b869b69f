"""Converting many PDF files on a Dask cluster (`pip install quirelle[dask]`).

    from dask.distributed import Client
    from quirelle.dask import convert

    client = Client("tcp://scheduler:8786")
    for result in convert(client, paths, kind="text"):
        if result.error:
            print(result.path, "failed:", result.error)
        else:
            save(result.path, result.output)

Each file is opened by a worker, so the paths must be readable there (a
shared filesystem). Results arrive as the files finish, in no set order; a
file that fails comes back as a `Result` with its `error` set, not as an
exception.
"""

from __future__ import annotations

import os
from itertools import islice
from typing import TYPE_CHECKING, Dict, Iterable, Iterator, Literal, NamedTuple, Optional, Union

from distributed import Client, Future, as_completed

import quirelle

if TYPE_CHECKING:
    from quirelle._quirelle import _Mode

Kind = Literal["html", "text"]


class Result(NamedTuple):
    path: str
    output: Optional[str]  # the HTML or text; None when the file failed
    error: Optional[str]  # why the file failed; None when it converted


def convert_file(path: str, kind: Kind = "html", mode: _Mode = "section", images: bool = True,
                 toc: bool = True, tags: bool = True) -> Result:
    """Converts one file; runs on a worker."""
    try:
        pdf = quirelle.open(path, mode=mode, images=images, toc=toc, tags=tags)
        if kind not in KINDS:
            raise ValueError('unknown kind {!r}: expected "html" or "text"'.format(kind))
        return Result(path, pdf.to_html() if kind == "html" else pdf.extract_text(), None)
    except Exception as error:  # a failed file is a result, not an exception
        return Result(path, None, reason(error))


KINDS = ("html", "text")


def convert(client: Client, paths: Iterable[Union[str, os.PathLike[str]]], kind: Kind = "html",
            mode: _Mode = "section", images: bool = True, toc: bool = True, tags: bool = True,
            max_in_flight: int = 1000) -> Iterator[Result]:
    """Converts every file on the cluster behind `client` to HTML or text,
    yielding one `Result` per path as each finishes; `mode`, `images`, `toc`
    and `tags` are passed to `quirelle.open`. At most `max_in_flight`
    files are submitted at a time, so `paths` may be a long lazy iterable.
    Raises ValueError at once for a `kind` other than "html" or "text"."""
    if kind not in KINDS:  # before any file is sent, not once per file
        raise ValueError('unknown kind {!r}: expected "html" or "text"'.format(kind))
    return results(client, paths, kind, mode, images, toc, tags, max_in_flight)


def results(client: Client, paths: Iterable[Union[str, os.PathLike[str]]], kind: Kind, mode: _Mode,
            images: bool, toc: bool, tags: bool, max_in_flight: int) -> Iterator[Result]:
    pending = iter(paths)
    in_flight: Dict[Future[Result], str] = {}
    finished = as_completed()  # type: ignore[no-untyped-call]

    def submit(count: int) -> None:
        for item in islice(pending, count):
            path = os.fsdecode(item)
            future = client.submit(convert_file, path, kind, mode, images, toc, tags, pure=False)
            in_flight[future] = path
            finished.add(future)  # type: ignore[no-untyped-call]

    submit(max_in_flight)
    for future in finished:
        path = in_flight.pop(future)
        try:
            result: Result = future.result()
        except Exception as error:  # the task itself was lost, e.g. with its worker
            result = Result(path, None, reason(error))
        future.release()
        submit(1)
        yield result


def reason(error: Exception) -> str:
    return str(error) if isinstance(error, ValueError) else "{}: {}".format(type(error).__name__, error)
