"""quirelle.dask on a local cluster of two worker processes, so that the task,
its arguments and the results all cross a pickle boundary."""

import re

import pytest

from pdf_writer import PdfWriter, pdf_string, ref, simple_pdf, text_page

pytest.importorskip("distributed", reason="dask[distributed] is not installed (pip install quirelle[dask])")
from distributed import Client, LocalCluster  # noqa: E402

from quirelle.dask import Result, convert  # noqa: E402


@pytest.fixture(scope="module")
def client():
    with LocalCluster(processes=True, n_workers=2, threads_per_worker=1, dashboard_address=None) as cluster:
        with Client(cluster) as client:
            yield client


@pytest.fixture
def files(tmp_path):
    """Three good files, a damaged one and a missing one."""
    paths = []
    for i in range(3):
        paths.append(tmp_path / "good{}.pdf".format(i))
        paths[-1].write_bytes(simple_pdf([text_page(["Document number {}".format(i)])]))
    (tmp_path / "damaged.pdf").write_bytes(b"%PDF-1.7\n1 0 obj\n")
    return paths + [tmp_path / "damaged.pdf", tmp_path / "missing.pdf"]


def test_text_of_every_file_and_failures_as_results(client, files):
    results = list(convert(client, files, kind="text", max_in_flight=2))
    assert all(isinstance(r, Result) for r in results)
    by_path = {r.path: r for r in results}
    assert sorted(by_path) == sorted(str(p) for p in files)
    for i, path in enumerate(files[:3]):
        assert by_path[str(path)] == (str(path), "Document number {}\n".format(i), None)
    damaged, missing = by_path[str(files[3])], by_path[str(files[4])]
    assert damaged.output is None and damaged.error.startswith("open failed: ")
    assert missing.output is None and missing.error.startswith("read failed: ")


def test_html_on_the_cluster(client, files):
    results = {r.path: r for r in convert(client, files[:3], mode="page", toc=False)}
    assert [results[str(p)].error for p in files[:3]] == [None] * 3
    assert all(r.output.startswith("<!doctype html>") for r in results.values())


def test_an_unknown_kind_is_refused_before_any_file_is_sent():
    with pytest.raises(ValueError, match="^unknown kind 'markdown': expected \"html\" or \"text\"$"):
        convert(None, ["never-opened.pdf"], kind="markdown")  # no cluster needed: nothing is sent


def tagged_pdf():
    """A page whose structure tree calls its large bold line a paragraph, which
    the layout alone takes for a heading."""
    prose = "A line of ordinary body text that reads like prose and fills the page."
    lines = [(0, "F1", 12, 740, "Annual review"), (1, "F2", 20, 700, "Large bold statement")]
    lines += [(2 + k, "F1", 12, 660 - 15 * k, prose) for k in range(3)]
    ops = ["/Span <</MCID {}>> BDC BT /{} {} Tf 72 {} Td {} Tj ET EMC".format(m, f, s, y, pdf_string(t))
           for m, f, s, y, t in lines]
    w = PdfWriter()
    catalog, pages, page = w.reserve(), w.reserve(), w.reserve()
    stream = w.add_stream("\n".join(ops))
    fonts = "/F1 {} /F2 {}".format(ref(w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")),
                                   ref(w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>")))
    w.add("<< /Type /Page /Parent {} /MediaBox [0 0 612 792] /Resources << /Font << {} >> >> /Contents {} >>"
          .format(ref(pages), fonts, ref(stream)), page)
    w.add("<< /Type /Pages /Kids [{}] /Count 1 >>".format(ref(page)), pages)
    kids = [(role, k) for role, k in (("H1", "0"), ("P", "1"), ("P", "[2 3 4]"))]
    elements = [ref(w.add("<< /Type /StructElem /S /{} /Pg {} /K {} >>".format(role, ref(page), k)))
                for role, k in kids]
    root = w.add("<< /Type /StructTreeRoot /K [{}] >>".format(" ".join(elements)))
    w.add("<< /Type /Catalog /Pages {} /StructTreeRoot {} /MarkInfo << /Marked true >> >>"
          .format(ref(pages), ref(root)), catalog)
    return w.tobytes(catalog)


def test_tags_reach_the_workers(client, tmp_path):
    path = tmp_path / "tagged.pdf"
    path.write_bytes(tagged_pdf())
    [tagged] = convert(client, [path], toc=False)
    [layout] = convert(client, [path], toc=False, tags=False)
    assert "<p><b>Large bold statement</b></p>" in tagged.output, tagged
    assert re.search(r"<h\d>(<b>)?Large bold statement(</b>)?</h\d>", layout.output), layout
