import os
import sys

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

# Small fixture files kept in the repository (see data/README.md).
DATA = os.path.join(HERE, "data")
# The shared real-world corpus beside the clone; only the corpus sweep needs it.
CORPUS = os.path.normpath(os.path.join(HERE, "..", "..", "shared", "corpus", "real"))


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
