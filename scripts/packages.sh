# Installs the Debian packages given as arguments that are not installed yet,
# as root or through sudo. Sourced by the run and test scripts.
ensure_packages() {
  missing=""
  for package in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)
    case "$status" in
      *"install ok installed"*) ;;
      *) missing="$missing $package" ;;
    esac
  done
  [ -z "$missing" ] && return 0

  echo "Instalando pacotes que faltam:$missing"
  if [ "$(id -u)" -eq 0 ]; then
    as_root=""
  elif command -v sudo >/dev/null 2>&1; then
    as_root="sudo"
  else
    echo "Faltam pacotes ($missing) e não há como instalá-los: rode como root ou instale o sudo." >&2
    return 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  # shellcheck disable=SC2086
  $as_root apt-get install -y --no-install-recommends $missing ||
    { $as_root apt-get update && $as_root apt-get install -y --no-install-recommends $missing; }
}

# What building the program and its tests needs.
BUILD_PACKAGES="build-essential cmake ninja-build libpcg-cpp-dev qt6-base-dev qt6-translations-l10n fonts-liberation2 cups-client"
# The printing test runs a private CUPS scheduler with a raw and a PDF queue.
TEST_PACKAGES="libgtest-dev libgmock-dev libbenchmark-dev locales util-linux
  cups cups-ipp-utils cups-filters printer-driver-cups-pdf poppler-utils python3"
