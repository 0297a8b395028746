#!/bin/sh
# Builds the Debian package: build-package/balanceamento_<version>_amd64.deb,
# then lists its content and checks it (the desktop entry, the AppStream
# metainfo, lintian). Installs the Debian packages it needs when they are
# missing. Install the result with:  sudo apt-get install ./build-package/balanceamento_*.deb
set -eu
cd "$(dirname "$0")/.."
. scripts/steps.sh
. scripts/packages.sh
step "instalar os pacotes necessários"
ensure_packages $BUILD_PACKAGES $PACKAGE_PACKAGES

step "compilar para o pacote (build-package/)"
# The test script asks for warnings as errors here too, and for a unity
# build (a few sources compiled as one), which is quicker.
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DBALANCEAMENTO_BUILD_TESTS=OFF -DBALANCEAMENTO_BUILD_BENCH=OFF -DBALANCEAMENTO_WERROR=${BALANCEAMENTO_WERROR:-OFF} \
  -DCMAKE_UNITY_BUILD=${BALANCEAMENTO_UNITY:-OFF}
cmake --build build-package

step "montar o pacote (cpack)"
rm -f build-package/balanceamento_*.deb
(cd build-package && cpack -G DEB)
deb=$(ls build-package/balanceamento_*_amd64.deb)

step "verificar o pacote"
content=build-package/content.txt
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
