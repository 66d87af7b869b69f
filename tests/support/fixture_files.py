"""Where the tests find their files: the small fixtures kept in the repository
(see tests/data/README.md) and the shared real-world corpus beside the clone."""

import os

import pytest

TESTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(TESTS, "data")
# Only the whole-system tests need the corpus.
CORPUS = os.path.normpath(os.path.join(TESTS, "..", "..", "shared", "corpus", "real"))


def data_file(name):
    return os.path.join(DATA, name)


def require_corpus():
    """The corpus directory. Without it the calling test skips, except under
    CI=true, where a missing corpus is a failure."""
    if not os.path.isdir(CORPUS):
        reason = "shared corpus not found at " + CORPUS
        if os.environ.get("CI", "").lower() == "true":
            pytest.fail(reason + " (CI=true needs it)", pytrace=False)
        pytest.skip(reason)
    return CORPUS
