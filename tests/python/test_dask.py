"""quirelle.dask on a local cluster of two worker processes, so that the task,
its arguments and the results all cross a pickle boundary."""

import pytest

from pdf_writer import simple_pdf, text_page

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
