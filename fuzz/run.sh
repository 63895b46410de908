#!/bin/sh
# Builds the fuzz targets and runs one (or all) of them.
#
#   fuzz/run.sh [target] [seconds]     target: scene project input_script save_store all
#
# Corpora, crashes and logs go to build/fuzz/work/<target>/; the corpora are
# seeded from the shipped assets and fuzz/seeds on every run.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PF_FUZZ_BUILD:-$root/build/fuzz}
target=${1:-all}
seconds=${2:-180}
jobs=${PF_FUZZ_JOBS:-1}
# A unit slower than this many seconds is a finding (raise it on a busy machine).
timeout=${PF_FUZZ_TIMEOUT:-10}

if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$build" -G Ninja
fi
ninja -C "$build" -j6

run() {  # name, max_len, extra libFuzzer flags...
  name=$1 max_len=$2
  shift 2
  work=$build/work/$name
  mkdir -p "$work/corpus" "$work/crashes"
  seeds=$work/seeds
  rm -rf "$seeds" && mkdir -p "$seeds"
  case $name in
    scene)
      # Small files first: libFuzzer reads the seeds in the order given.
      # Scenes of Sequencer cues, bindings, pools and animators, and the
      # animation controllers (compiled and played as controllers).
      find "$root/assets/templates" "$root/assets/scenes" "$root/assets/animations" "$root/fuzz/seeds/scene" \
        "$root/tests/fixtures/assets" -name '*.json' -exec cp --backup=numbered {} "$seeds/" \;
      "$root/fuzz/make_scene_dict.sh" "$work/scene.dict"
      set -- "$@" "-dict=$work/scene.dict"
      ;;
    project)
      cp "$root/assets/project.json" "$seeds/shipped.json"
      cp "$root/tests/fixtures/assets/project.json" "$seeds/fixture.json" 2>/dev/null || true
      ;;
    input_script) cp "$root/fuzz/seeds/input_script/"* "$seeds/" ;;
    save_store)
      # A store of the schema before checksums, and a damaged copy.
      sqlite3 "$seeds/store.db" "CREATE TABLE store (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) \
        WITHOUT ROWID; PRAGMA user_version = 1; INSERT INTO store VALUES ('levelKey', 3), ('highScoreKey', 90);"
      head -c 3000 "$seeds/store.db" > "$seeds/truncated.db"
      # A store as the game writes it now, with the checksum of its values
      # (the one above is from before checksums, and is given one on open).
      cp "$root/fuzz/seeds/save_store/"* "$seeds/"
      ;;
  esac
  echo "== fuzz_$name for ${seconds}s (log: $work/fuzz.log)"
  (cd "$work" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 "$build/fuzz_$name" \
      -max_total_time="$seconds" -rss_limit_mb=2048 -timeout="$timeout" -max_len="$max_len" \
      -artifact_prefix="$work/crashes/" -jobs="$jobs" -workers="$jobs" -print_final_stats=1 \
      "$@" "$work/corpus" "$seeds" > "$work/fuzz.log" 2>&1) || echo "   fuzz_$name stopped with a finding; see $work/crashes/"
  tail -n 12 "$work/fuzz.log" | grep -E 'stat::|Done|ERROR|SUMMARY' || true
}

case $target in
  scene | all) run scene 40000 ;;
esac
case $target in
  project | all) run project 4096 ;;
esac
case $target in
  input_script | all) run input_script 4096 ;;
esac
case $target in
  save_store | all) run save_store 16384 ;;
esac
