#!/bin/sh
# Builds the program and starts it. Installs the Debian packages it needs
# when they are missing. Without a display the program says so and how to
# run it under a virtual X server.
set -eu
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages $BUILD_PACKAGES

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBALANCEAMENTO_BUILD_TESTS=OFF -DBALANCEAMENTO_BUILD_BENCH=OFF
cmake --build build --target balanceamento balanceamento-lote
exec build/app/balanceamento "$@"
