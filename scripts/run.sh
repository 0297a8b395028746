#!/bin/sh
# Builds the program and starts it. Installs the Debian packages it needs
# when they are missing. Arguments go to the batch tool; without any, it
# prints how to use it.
set -eu
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages $BUILD_PACKAGES

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBALANCEAMENTO_BUILD_TESTS=OFF -DBALANCEAMENTO_BUILD_BENCH=OFF
cmake --build build --target balanceamento-lote
if [ "$#" -eq 0 ]; then
  exec build/tools/balanceamento-lote --help
fi
exec build/tools/balanceamento-lote "$@"
