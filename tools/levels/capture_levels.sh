#!/bin/sh
# Writes docs/levels/SceneK.png for every level: boots the game at level K
# (through its own save store), taps the first cup and captures a frame a
# moment later, with pearls on their way down. Headless, so the frames keep
# the fixed 1/60 s clock however slowly they draw.
set -e
cd "$(dirname "$0")/../.."
BIN=${BIN:-build/levels/src/pearlfall}
OUT=docs/levels
mkdir -p "$OUT"
for k in $(seq 1 12); do
  dir=$(mktemp -d)
  python3 - "$dir" "$k" <<'PY'
import json, sqlite3, sys
d, k = sys.argv[1], int(sys.argv[2])
c = sqlite3.connect(d + "/save.db")
c.execute("CREATE TABLE store (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID")
c.execute("INSERT INTO store VALUES ('levelKey', ?)", (k,))
c.execute("PRAGMA user_version = 1")
c.commit()
# Tap the first cup: project its centre through the camera at (0, 8.5, -22), 60 degrees.
scene = json.load(open("assets/scenes/Scene%d.json" % k))
cup = next(o for o in scene["objects"] if str(o.get("template", "")).startswith("Cups/"))
x, y, z = cup["position"]
w, h = 1080, 1920
t = 0.5773503
sx = w / 2 + (x / (22 + z)) / (t * w / h) * w / 2
sy = h / 2 + ((y - 8.5) / (22 + z)) / t * h / 2
open(d + "/input.txt", "w").write("20 down %d %d\n30 up\n" % (sx, sy))
PY
  "$BIN" --headless --data-dir "$dir" --window 1080x1920 --seed 7 --input "$dir/input.txt" --frames 95 \
    --capture "$OUT/Scene$k.png" > /dev/null
  rm -rf "$dir"
done
# Level 1 once more before its first tap: the start panel, with the tutorial
# hand pointing at a cup.
dir=$(mktemp -d)
"$BIN" --headless --data-dir "$dir" --window 1080x1920 --seed 7 --frames 15 --capture "$OUT/Scene1_start.png" > /dev/null
rm -rf "$dir"
# Level 4's start panel, the level won before with two stars: its line about
# the sliding shelf and its best under "BEST".
dir=$(mktemp -d)
python3 - "$dir" <<'PY'
import sqlite3, sys
c = sqlite3.connect(sys.argv[1] + "/save.db")
c.execute("CREATE TABLE store (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID")
c.executemany("INSERT INTO store VALUES (?, ?)", [("levelKey", 4), ("starsKey4", 2)])
c.execute("PRAGMA user_version = 1")
c.commit()
PY
"$BIN" --headless --data-dir "$dir" --window 1080x1920 --seed 7 --frames 15 --capture "$OUT/Scene4_start.png" > /dev/null
rm -rf "$dir"
# The pearl storm at its peak: one tap on the middle cup (it knocks all
# three), the x10 row pouring into the bin.
dir=$(mktemp -d)
printf '20 down 540 1481\n26 up\n' > "$dir/input.txt"
"$BIN" --headless --scene Storm --data-dir "$dir" --window 1080x1920 --seed 7 --input "$dir/input.txt" --frames 330 \
  --capture "$OUT/Storm.png" > /dev/null
rm -rf "$dir"
