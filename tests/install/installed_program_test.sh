#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed program
# headless: it must find its assets, fonts and icon by itself, from its own
# location, and not the source tree's.
# Usage: installed_program_test.sh <build folder>
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

cmake --install "$build" --prefix "$prefix" >"$work/install.log"
bin="$prefix/bin/pearlfall"
share="$prefix/share"
for f in "$bin" "$share/pearlfall/assets/project.json" "$share/pearlfall/assets/scenes/Scene0.json" \
         "$share/pearlfall/fonts/DejaVuSans.ttf" "$share/applications/pearlfall.desktop" \
         "$share/icons/hicolor/256x256/apps/pearlfall.png"; do
  [ -f "$f" ] || { echo "not installed: $f"; exit 1; }
done
# The icon is a 256 x 256 PNG.
python3 - "$share/icons/hicolor/256x256/apps/pearlfall.png" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "icon is not a PNG"
w, h = struct.unpack(">II", data[16:24])
assert (w, h) == (256, 256), f"icon is {w}x{h}"
PY

# From another folder, with no options but the data folder: the installed
# program boots, plays a level headless and exits cleanly.
cd "$work"
"$bin" --headless --frames 120 --data-dir "$work/data" --report "$work/report.json" >"$work/run.log" 2>&1 \
  || { cat "$work/run.log"; echo "the installed program failed"; exit 1; }
python3 - "$work/report.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
assert r["frames"] == 120, r["frames"]
assert "Scene1" in r["scenes"], r["scenes"]
assert not r["errors"], r["errors"]
PY

# It reads the installed assets: without the installed boot scene it stops
# with an error naming that scene.
rm "$share/pearlfall/assets/scenes/Scene0.json"
if "$bin" --headless --frames 10 --data-dir "$work/data" >"$work/broken.log" 2>&1; then
  echo "the installed program ran without its installed boot scene: it did not read its own assets"; exit 1
fi
grep -q "Scene0" "$work/broken.log" || { cat "$work/broken.log"; echo "no error named the missing boot scene"; exit 1; }
echo "installed program: ok"
