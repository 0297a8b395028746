#!/bin/sh
# Builds everything and runs every test: the other build types, the suite,
# the Debian package (from the suite's build) with its checks,
# the same suite again under AddressSanitizer and UndefinedBehaviorSanitizer
# (its longest suites in a short form),
# the tests of the code that runs on several threads under ThreadSanitizer,
# then a minute of fuzzing per fuzz target. Installs the Debian packages it
# needs when they are missing.
set -eu
cd "$(dirname "$0")/.."
. scripts/steps.sh
. scripts/packages.sh
# The whole command stays within this many seconds on a fresh Debian 12 with
# two cores, installs included (README); above it, it says so at the end.
budget=720

# Warnings are errors in every build this script makes.
strict="-DBALANCEAMENTO_WERROR=ON"

# The packages install in three rounds, each behind builds that do not need
# it: first the compiler and the engine's libraries; then, while the other
# build types compile, the windows' libraries; then, while the first full
# build compiles, what only the tests, the Debian package and the fuzzing
# need. Each build waits for the round it needs.
# Runs a command beside the steps that follow (one at a time), keeping what
# it prints for later.
beside() {
  beside_log=$(mktemp)
  ("$@" >"$beside_log" 2>&1) &
  beside_pid=$!
}
# Waits for the command run beside and shows what it printed; stops here when
# it failed.
joined() {
  status=0
  wait "$beside_pid" || status=$?
  cat "$beside_log"
  rm -f "$beside_log"
  return "$status"
}

step "instalar os pacotes do motor"
ensure_packages $ENGINE_PACKAGES libgtest-dev libgmock-dev libbenchmark-dev
beside ensure_packages $BUILD_PACKAGES $FIRST_BUILD_TEST_PACKAGES

echo "== the other build types"
# The suite is built below in Release and under the sanitizers; here each
# other build type configures the engine and compiles the batch tool
# (without the windows' library, so without its PDF report) and the
# benchmarks, where optimisation levels bring their own warnings.
for type in Debug MinSizeRel; do
  step "compilar no tipo $type (build-types/$type)"
  cmake -S . -B "build-types/$type" -G Ninja -DCMAKE_BUILD_TYPE=$type -DCMAKE_UNITY_BUILD=ON \
    -DBALANCEAMENTO_BUILD_UI=OFF -DBALANCEAMENTO_BUILD_TESTS=ON -DBALANCEAMENTO_BUILD_BENCH=ON $strict >/dev/null
  cmake --build "build-types/$type" --target balanceamento-lote exact_bench engine_bench
done
step "instalar os pacotes da primeira compilação"
joined
beside ensure_packages $TEST_PACKAGES $PACKAGE_PACKAGES $CLANG_PACKAGES

echo "== tests"
step "configurar e compilar (build/)"
# In Release for /usr, as the Debian package is built: the package below is
# made from this build, which is then also the Release build type's check.
# Like every build here, a few sources are compiled as one (a unity build,
# which halves the time); the sanitizer build below also compiles each
# header on its own, so one that does not include what it uses still fails.
# The tests' own code is compiled at -O1 here, the code under test at -O3
# (tests/CMakeLists.txt): they compile in a third less time and run as fast.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_UNITY_BUILD=ON -DBALANCEAMENTO_BUILD_TESTS=ON -DBALANCEAMENTO_BUILD_BENCH=ON \
  $strict
cmake --build build
step "instalar os pacotes dos testes, do pacote e do fuzzing"
joined
step "rodar os testes (build/)"
# The Debian package is made from this build beside the suite and the
# sanitizer build, at the lowest priority: in the time their last jobs leave
# a core idle. What it printed shows after the sanitizer build.
beside nice -n 19 scripts/package.sh build
ctest --test-dir build --output-on-failure -j 2

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
# Built with clang (the fuzzing's compiler, installed with it): in a third
# less time than with GCC here, and its tests, optimised, run in a quarter
# less; its warnings are errors too, GCC's being checked by the other
# builds. At -O1 with line tables only: a seventh quicker to build than at
# -O2 here, its tests a tenth slower, and reports still name lines. The
# windows' code, which is thin, compiles unoptimised there and in the thread
# sanitizer's build (ui/CMakeLists.txt), in under half the time. Each
# header is also parsed on its own here (by clang, in a sixth less time than
# GCC). Only what the suite runs is built; its longest suites run in a short
# form (every tenth case), having run whole above, and each suite in a few
# processes, not one a test. The same build, with the fuzzers' coverage
# hooks on the code they fuzz (the engine and the file readers), gives the
# fuzz targets below, which so do not compile that code a third time.
step "compilar com os sanitizadores (build-asan/)"
cmake -S . -B build-asan -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DCMAKE_UNITY_BUILD=ON -DBALANCEAMENTO_SANITIZE=ON -DBALANCEAMENTO_FUZZ=ON -DBALANCEAMENTO_BUILD_TESTS=ON \
  -DBALANCEAMENTO_HEADER_CHECK=ON -DBALANCEAMENTO_BUILD_BENCH=OFF $strict
cmake --build build-asan --target header_check unit_tests ui_tests balanceamento-lote print_driver test_locale

echo "== the Debian package, made beside the steps above"
step "montar e verificar o pacote (scripts/package.sh build)"
joined

echo "== the suite under AddressSanitizer and UndefinedBehaviorSanitizer"
step "rodar os testes com os sanitizadores (build-asan/)"
# The fuzz targets are linked beside these tests and the thread tests, at
# the lowest priority, in the time those leave a core idle.
beside env FUZZ_BUILD_ONLY=1 nice -n 19 scripts/fuzz.sh 60 build-asan
ASAN_SYMBOLIZER_PATH=$CLANG_SYMBOLIZER ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions="$PWD/tests/lsan-suppressions.txt":print_suppressions=0 \
  ctest --test-dir build-asan --output-on-failure -j 2
# There the suites run in a few processes each (tests/CMakeLists.txt): how
# many of their tests passed in all.
passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\.$/\1/p' build-asan/Testing/Temporary/LastTest.log |
  awk '{ n += $1 } END { print n + 0 }')
echo "$passed testes do GoogleTest passaram com os sanitizadores"

echo "== tests of the background search under ThreadSanitizer"
# The tests whose code runs on more than one thread: the worker of the exact
# search, the work directory's lock, and runs beside other operations. This
# build compiles only their suites (tests/CMakeLists.txt).
step "compilar com o ThreadSanitizer (build-tsan/)"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DCMAKE_UNITY_BUILD=ON -DBALANCEAMENTO_TSAN=ON -DBALANCEAMENTO_BUILD_TESTS=ON -DBALANCEAMENTO_BUILD_BENCH=OFF $strict
cmake --build build-tsan --target unit_tests ui_tests
step "rodar os testes de threads com o ThreadSanitizer (build-tsan/)"
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure -j 2 \
  -R "ExactStop|ExactJob|ExactPanel|WorkLock|Beside|LongLinesAreLaidOutOnAWorker"

echo "== fuzzing"
step "compilar os alvos de fuzzing (build-asan/, ao lado dos testes)"
joined
step "fuzzing (scripts/fuzz.sh, alvos de build-asan/)"
scripts/fuzz.sh 60 build-asan
step_done
total=$(($(date +%s) - script_started))
echo "todos os testes passaram em $total s"
if [ "$total" -gt "$budget" ]; then
  echo "aviso: o comando levou $total s, acima dos $budget s que o README promete numa máquina de dois núcleos." >&2
fi
