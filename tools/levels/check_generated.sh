#!/bin/sh
# Fails when a committed scene, template or material under assets/ is not
# byte for byte what the level generator writes: runs the generator into a
# temporary folder and compares every file it wrote with the committed one.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
python3 "$root/tools/levels/gen_levels.py" --out "$out"
status=0
cd "$out"
for f in $(find . -type f | sort); do
  if ! diff -u "$root/assets/$f" "$f" > "$out.diff" 2>&1; then
    echo "assets/${f#./} differs from what tools/levels/gen_levels.py writes:"
    head -40 "$out.diff"
    status=1
  fi
done
rm -f "$out.diff"
# A level scene the generator no longer writes is stale too.
for f in "$root"/assets/scenes/Scene*.json; do
  name=$(basename "$f")
  if [ ! -f "scenes/$name" ]; then
    echo "assets/scenes/$name is not written by tools/levels/gen_levels.py"
    status=1
  fi
done
if [ "$status" -ne 0 ]; then
  echo "run: python3 tools/levels/gen_levels.py, and commit what it writes"
fi
exit "$status"
