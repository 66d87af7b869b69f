#!/usr/bin/env bash
# Builds the core with AddressSanitizer, UndefinedBehaviorSanitizer and
# libFuzzer coverage (clang), runs the C++ unit tests under the sanitizers,
# then fuzzes for the given number of seconds (default 60), seeded from the
# real-world corpus (when present), the regression fixtures and tests/data:
# two thirds of the time the whole core, a sixth the loader alone, which
# the hostile files (when present) seed as well in runs of ten minutes or
# more, and a sixth the coded-image decoders (fax, JBIG2, JPEG 2000), seeded
# from tests/fuzz/image-seeds.
#   tools/fuzz.sh 60        the short run of the test command
#   tools/fuzz.sh 3600      a long run; new inputs collect in build/sanitize/corpus
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
CC=clang CXX=clang++ cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUIRELLE_BUILD_PYTHON=OFF -DQUIRELLE_BUILD_TESTS=ON -DQUIRELLE_SANITIZE=ON -DQUIRELLE_BUILD_FUZZER=ON >/dev/null
ninja -C build/sanitize
ctest --test-dir build/sanitize --output-on-failure -j "$(nproc)" >build/sanitize/ctest.log 2>&1 \
  || { tail -50 build/sanitize/ctest.log; exit 1; }
echo "unit tests pass under ASan and UBSan"
mkdir -p build/sanitize/corpus build/sanitize/crashes
seeds=()
for dir in tests/fuzz/regressions tests/data ../shared/corpus/real; do
  [ -d "$dir" ] && seeds+=("$dir")
done
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fuzz() {  # target, seconds, max_len, corpus directory, more libFuzzer flags
  mkdir -p "$4"
  "build/sanitize/$1" -max_total_time="$2" -timeout=30 -rss_limit_mb=4096 \
    -max_len="$3" -print_final_stats=1 -artifact_prefix=build/sanitize/crashes/ "${@:5}" \
    "$4" "${seeds[@]}" 2>"build/sanitize/$1.log" \
    || { tail -60 "build/sanitize/$1.log"; exit 1; }
  echo "$1:"
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|cov:' "build/sanitize/$1.log" | tail -3
}
fuzz fuzz_document $((seconds * 2 / 3)) 4194304 build/sanitize/corpus
# Small inputs keep the loader's run at hundreds of executions a second.
# The hand-made attacks on the loader seed its long runs too, cut to its
# input size. Some decode hundreds of MB by design, which takes tens of
# seconds under the sanitizers, so those runs fork and go on past a slow
# input instead of stopping at it.
loader_flags=()
if [ "$seconds" -ge 600 ] && [ -d ../shared/hostile ]; then
  seeds+=(../shared/hostile)
  loader_flags=(-fork=1 -ignore_timeouts=1 -ignore_ooms=1)
fi
fuzz fuzz_loader $((seconds / 6)) 8192 build/sanitize/loader-corpus "${loader_flags[@]}"
seeds=(tests/fuzz/image-seeds)
fuzz fuzz_image_decoders $((seconds - seconds * 2 / 3 - seconds / 6)) 65536 build/sanitize/image-corpus
