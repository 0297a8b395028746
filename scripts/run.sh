#!/bin/sh
# Builds the program and starts it. Installs the Debian packages it needs
# when they are missing. Without a display the program says so and how to
# run it under a virtual X server.
set -eu
cd "$(dirname "$0")/.."
. scripts/steps.sh
. scripts/packages.sh
step "instalar os pacotes necessários"
ensure_packages $BUILD_PACKAGES

step "configurar e compilar o programa (build/)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBALANCEAMENTO_BUILD_TESTS=OFF -DBALANCEAMENTO_BUILD_BENCH=OFF
cmake --build build --target balanceamento balanceamento-lote
step_done
exec build/app/balanceamento "$@"
