#!/bin/sh
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each one from the seed corpus in
# tests/fuzz/corpus for the given time. Any crash, hang (10 s for one input)
# or sanitizer report fails the script; the input that caused it is left in
# the build's findings directory.
#
#   scripts/fuzz.sh [SECONDS_PER_TARGET [BUILD_DIR]]   (default 60; CI uses 60)
#   FUZZ_RUNS=10000000 scripts/fuzz.sh                 (a number of executions instead)
#   FUZZ_BUILD_ONLY=1 scripts/fuzz.sh 60 BUILD_DIR     (only builds the targets)
#
# Without BUILD_DIR the targets are built in build-fuzz. With it, they come
# from that build, which must be clang's with the fuzz targets on
# (-DBALANCEAMENTO_FUZZ=ON): the test script's sanitizer build, say.
set -eu
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages $BUILD_PACKAGES $CLANG_PACKAGES

seconds=${1:-60}
build=${2:-}
# The fuzz targets, each fuzz_NAME with its corpus in tests/fuzz/corpus/NAME.
names="line_file merge_split exact spreadsheet rules models"
targets=$(for name in $names; do printf 'fuzz_%s ' "$name"; done)
if [ -z "$build" ]; then
  build="build-fuzz"
  # A unity build (a few sources compiled as one): quicker, and the fuzzers
  # see the same code.
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=ON \
    -DBALANCEAMENTO_FUZZ=ON -DBALANCEAMENTO_WERROR=ON -DBALANCEAMENTO_BUILD_UI=OFF -DBALANCEAMENTO_BUILD_TESTS=OFF \
    -DBALANCEAMENTO_BUILD_BENCH=OFF
elif ! grep -qx 'BALANCEAMENTO_FUZZ:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
  echo "fuzz.sh: $build is not a build with the fuzz targets on (-DBALANCEAMENTO_FUZZ=ON)" >&2
  exit 2
fi
# shellcheck disable=SC2086 # one target per word
cmake --build "$build" --target $targets
[ -n "${FUZZ_BUILD_ONLY:-}" ] && exit 0

findings=$build/findings
mkdir -p "$findings"
if [ -n "${FUZZ_RUNS:-}" ]; then limit="-runs=$FUZZ_RUNS"; else limit="-max_total_time=$seconds"; fi

# All targets at once.
fuzz() {
  corpus=$(mktemp -d)
  cp tests/fuzz/corpus/$1/* "$corpus"/
  status=0
  ASAN_SYMBOLIZER_PATH=$CLANG_SYMBOLIZER "$build/tests/fuzz/fuzz_$1" "$limit" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/$1-" "$corpus" >"$findings/$1.log" 2>&1 || status=$?
  rm -rf "$corpus"
  echo "$status" >"$findings/$1.status"
}
for name in $names; do fuzz "$name" & done
wait

failed=0
for target in $names; do
  echo "fuzz_$target ($limit):"
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$findings/$target.log" || true
  status=$(cat "$findings/$target.status")
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$findings/$target.log"
    echo "fuzz_$target failed (status $status); see $findings"
    failed=1
  fi
done
[ "$failed" -eq 0 ] && echo "fuzzing passed"
exit "$failed"
