# Installs the Debian packages given as arguments that are not installed yet,
# as root or through sudo. Sourced by the run and test scripts, which stop
# (set -e) when it fails; every failure says what failed and what to do.
ensure_packages() {
  missing=""
  for package in "$@"; do
    # dpkg-query fails for a package that dpkg has never heard of: that
    # package is simply missing.
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null) || status=""
    case "$status" in
      *"install ok installed"*) ;;
      *) missing="$missing $package" ;;
    esac
  done
  [ -z "$missing" ] && return 0

  echo "Instalando pacotes que faltam:$missing"
  if ! command -v apt-get >/dev/null 2>&1; then
    echo "Faltam pacotes ($missing) e não há apt-get: este script é para o Debian 12." >&2
    return 1
  fi
  if [ "$(id -u)" -eq 0 ]; then
    as_root=""
  elif command -v sudo >/dev/null 2>&1; then
    as_root="sudo"
  else
    echo "Faltam pacotes ($missing) e não há como instalá-los: rode como root ou instale o sudo." >&2
    return 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  # A fresh system has no package lists yet, and old lists may name
  # versions the mirror no longer has: on a failure, update and try again.
  # shellcheck disable=SC2086
  if $as_root apt-get install -y --no-install-recommends $missing; then return 0; fi
  echo "A instalação falhou; atualizando a lista de pacotes (apt-get update) e tentando de novo." >&2
  # shellcheck disable=SC2086
  if $as_root apt-get update && $as_root apt-get install -y --no-install-recommends $missing; then return 0; fi
  echo "Não foi possível instalar:$missing" >&2
  echo "Veja a mensagem do apt-get acima; confira a rede e /etc/apt/sources.list e rode de novo," >&2
  echo "ou instale-os à mão: apt-get install$missing" >&2
  return 1
}

# What building the engine and the batch tool without the windows needs.
ENGINE_PACKAGES="build-essential cmake ninja-build libpcg-cpp-dev libxlsxwriter-dev coinor-libclp-dev pkgconf"
# What building the program and its tests needs.
BUILD_PACKAGES="$ENGINE_PACKAGES qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-svg-dev libgraphviz-dev
  qt6-translations-l10n fonts-liberation2 cups-client libc-l10n"
# What building the tests and the benchmarks needs (the test script installs
# these before its first build, and the rest of TEST_PACKAGES behind it).
FIRST_BUILD_TEST_PACKAGES="libgtest-dev libgmock-dev libbenchmark-dev locales"
# The printing test runs a private CUPS scheduler with a raw and a PDF queue.
TEST_PACKAGES="libgtest-dev libgmock-dev libbenchmark-dev locales util-linux
  cups cups-ipp-utils cups-filters printer-driver-cups-pdf poppler-utils python3 python3-openpyxl"
# What building and checking the Debian package needs.
PACKAGE_PACKAGES="dpkg-dev file lintian desktop-file-utils appstream"
# Clang with its sanitizers' and libFuzzer's runtime, and the symbolizer that
# names functions and lines in their reports (clang's runtime looks for it;
# without it a report shows addresses, and a warning goes to each process's
# error output).
CLANG_PACKAGES="clang libclang-rt-14-dev llvm-14"
CLANG_SYMBOLIZER=/usr/lib/llvm-14/bin/llvm-symbolizer
