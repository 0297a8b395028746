#!/bin/sh
# Builds everything and runs every test. Installs the Debian packages it
# needs when they are missing.
set -eu
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages $BUILD_PACKAGES $TEST_PACKAGES

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBALANCEAMENTO_BUILD_TESTS=ON -DBALANCEAMENTO_BUILD_BENCH=ON
cmake --build build
ctest --test-dir build --output-on-failure -j 2
