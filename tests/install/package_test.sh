#!/usr/bin/env bash
# Makes the Debian package and checks what it holds: the program, its assets,
# fonts, desktop entry and icon under /usr, and the libraries it needs as
# dependencies. Usage: package_test.sh <build folder>
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb="$(ls "$work"/*.deb | head -1)"
[ -f "$deb" ] || { echo "no package made"; exit 1; }
dpkg-deb -c "$deb" >"$work/contents"
for f in ./usr/bin/pearlfall ./usr/share/pearlfall/assets/project.json ./usr/share/pearlfall/fonts/DejaVuSans.ttf \
         ./usr/share/applications/pearlfall.desktop ./usr/share/icons/hicolor/256x256/apps/pearlfall.png; do
  grep -q " $f\$" "$work/contents" || { echo "missing from the package: $f"; exit 1; }
done
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libsdl2 libbox2d libsqlite3 libgl1-mesa-dri; do
  case "$depends" in *"$lib"*) ;; *) echo "package does not depend on $lib: $depends"; exit 1;; esac
done
echo "package: ok ($(basename "$deb"))"
