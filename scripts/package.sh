#!/bin/sh
# Builds the Debian package: build-package/balanceamento_<version>_amd64.deb,
# then lists its content and checks it (the desktop entry, the AppStream
# metainfo, lintian). Installs the Debian packages it needs when they are
# missing. Install the result with:  sudo apt-get install ./build-package/balanceamento_*.deb
#
#   scripts/package.sh [BUILD_DIR]
#
# With BUILD_DIR, the package is made from that build instead, which must be
# configured as Release for /usr (the test script packages its first build):
# it is brought up to date, never configured again, so that its options stay.
set -eu
cd "$(dirname "$0")/.."
. scripts/steps.sh
. scripts/packages.sh
step "instalar os pacotes necessários"
ensure_packages $BUILD_PACKAGES $PACKAGE_PACKAGES

dir=${1:-build-package}
step "compilar para o pacote ($dir/)"
if [ $# -eq 0 ]; then
  # Warnings are errors and the build a unity build (a few sources compiled
  # as one, which is quicker) when the environment asks for them.
  cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DBALANCEAMENTO_BUILD_TESTS=OFF -DBALANCEAMENTO_BUILD_BENCH=OFF \
    -DBALANCEAMENTO_WERROR=${BALANCEAMENTO_WERROR:-OFF} \
    -DCMAKE_UNITY_BUILD=${BALANCEAMENTO_UNITY:-OFF}
else
  for wanted in CMAKE_BUILD_TYPE:STRING=Release CMAKE_INSTALL_PREFIX:PATH=/usr; do
    grep -qx "$wanted" "$dir/CMakeCache.txt" 2>/dev/null ||
      { echo "$dir não é uma compilação configurada com $wanted" >&2; exit 1; }
  done
fi
cmake --build "$dir"

step "montar o pacote (cpack)"
rm -f "$dir"/balanceamento_*.deb
(cd "$dir" && cpack -G DEB)
deb=$(ls "$dir"/balanceamento_*_amd64.deb)

step "verificar o pacote"
content="$dir/content.txt"
dpkg-deb -c "$deb" | tee "$content"
for wanted in ./usr/bin/balanceamento ./usr/bin/balanceamento-lote ./usr/share/applications/balanceamento.desktop \
  ./usr/share/icons/hicolor/scalable/apps/balanceamento.svg ./usr/share/icons/hicolor/48x48/apps/balanceamento.png \
  ./usr/share/metainfo/balanceamento.metainfo.xml ./usr/share/man/man1/balanceamento-lote.1.gz \
  ./usr/share/doc/balanceamento/copyright; do
  grep -q " $wanted\$" "$content" || { echo "falta no pacote: $wanted" >&2; exit 1; }
done
desktop-file-validate packaging/balanceamento.desktop
appstreamcli validate --no-net packaging/balanceamento.metainfo.xml
# Errors fail; warnings are shown.
lintian --fail-on error "$deb"
step_done
echo "pacote pronto: $deb"
