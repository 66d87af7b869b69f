#!/usr/bin/env bash
# Sets everything up (tools/setup.sh --tests) and runs every test: type
# checks, the C++ unit tests through ctest, the Python tests through pytest,
# then the C++ unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer and a one-minute fuzzing run (tools/fuzz.sh).
# Tests that need the shared corpus (../shared) skip without it, except under
# CI=true, where a missing corpus is a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh --tests
# The package and a typed usage example under mypy --strict, then the
# extension's type stub against the built module.
.venv/bin/python -m mypy
MYPYPATH=python .venv/bin/python -m mypy.stubtest --mypy-config-file pyproject.toml quirelle._quirelle
ctest --test-dir build/wheel --output-on-failure -j "$(nproc)" >build/wheel/ctest.log 2>&1 \
  || { tail -80 build/wheel/ctest.log; exit 1; }
tail -3 build/wheel/ctest.log
# The browser test finds the page tool in the wheel's build directory and
# must not skip here.
QUIRELLE_TOOLS_DIR=build/wheel QUIRELLE_REQUIRE_BROWSER=1 \
  .venv/bin/python -m pytest -q -n "$(nproc)" tests
bash tools/fuzz.sh 60
# The self-contained wheel installs and converts the sample where none of
# the libraries it carries are installed.
bash tools/wheel.sh --check
