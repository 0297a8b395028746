#!/bin/sh
# Builds everything and runs every test: the suite, the same suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer, then a minute of
# fuzzing per fuzz target. Installs the Debian packages it needs when they
# are missing.
set -eu
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages $BUILD_PACKAGES $TEST_PACKAGES clang libclang-rt-14-dev

echo "== tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBALANCEAMENTO_BUILD_TESTS=ON -DBALANCEAMENTO_BUILD_BENCH=ON
cmake --build build
ctest --test-dir build --output-on-failure -j 2

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
# -O1 and line tables only: quicker to build, and reports still name lines.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DBALANCEAMENTO_SANITIZE=ON -DBALANCEAMENTO_BUILD_TESTS=ON -DBALANCEAMENTO_BUILD_BENCH=OFF
cmake --build build-asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j 2

echo "== fuzzing"
scripts/fuzz.sh 60
