"""The ICDAR 2013 table scorer in bench/: what counts as a found table."""

import importlib.util
import os
from types import SimpleNamespace

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
SCORER = os.path.join(HERE, "..", "..", "bench", "tables_quality.py")


@pytest.fixture(scope="module")
def scorer():
    found_at = importlib.util.spec_from_file_location("tables_quality", SCORER)
    module = importlib.util.module_from_spec(found_at)
    found_at.loader.exec_module(module)
    return module


EXPECTED = [["", "2019", "2020"], ["North", "12.5", "13.0"], ["South", "7.25", "8.5"]]


@pytest.mark.parametrize(
    "found, counted",
    [
        (EXPECTED, True),
        # Spaces and line breaks inside a cell are not what a tool reads wrong.
        ([["", "20 19", "2020"], ["North", "12.5", "13.\n0"], ["South", "7.25", "8.5"]], True),
        # Glued numbers are wrong cells, even though every digit is there.
        ([["", "2019 2020"], ["North", "12.5 13.0"], ["South", "7.25 8.5"]], False),
        # Half of the cells, buried in many more, is no match: recall alone would count it.
        (EXPECTED[:2] + [["x%d" % i, "y%d" % i, "z%d" % i] for i in range(6)], False),
        ([], False),
    ],
)
def test_a_table_is_found_when_its_best_match_has_cell_f1_of_a_half(scorer, monkeypatch, found, counted):
    truth = {"file": "t.pdf", "table_pages": [1], "tables": [EXPECTED]}
    # A second, worse table on the page never hides the better one.
    tables = [(1, [["North"]])] + ([(1, found)] if found else [])
    monkeypatch.setattr(scorer, "run_tool", lambda tool, path, pages, args: (tables, None, 0.0))
    result = scorer.evaluate_file(truth, scorer.Path("."), ["quirelle"], SimpleNamespace(details=False))
    (match,) = result["tools"]["quirelle"]["matches"]
    assert (match["f1"] == 1.0) == counted
    assert result["tools"]["quirelle"]["detected"] == counted
