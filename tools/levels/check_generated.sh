#!/bin/sh
# Fails when a committed scene, template, material or sound under assets/ is not
# byte for byte what its generator writes: runs each generator into a
# temporary folder of its own and compares every file it wrote with the
# committed one. A file in a folder that a generator owns whole, which the
# generator no longer writes, is stale too.
#
#   check_generated.sh            every generator
#   check_generated.sh NAME...    only these (levels, runner, crowd, characters, sounds)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# check NAME SCRIPT OWNED...: OWNED are the committed files (globs below
# assets/) that only SCRIPT writes.
check() {
  name=$1 script=$2
  shift 2
  out="$work/$name"
  mkdir -p "$out"
  if ! python3 "$root/$script" --out "$out"; then
    echo "$script failed"
    status=1
    return
  fi
  for f in $(cd "$out" && find . -type f | sort); do
    f=${f#./}
    if ! diff -u "$root/assets/$f" "$out/$f" > "$work/diff" 2>&1; then
      echo "assets/$f differs from what $script writes:"
      head -40 "$work/diff"
      echo "run: python3 $script, and commit what it writes"
      status=1
    fi
  done
  for pattern in "$@"; do
    for f in "$root"/assets/$pattern; do
      [ -f "$f" ] || continue
      f=${f#"$root/assets/"}
      if [ ! -f "$out/$f" ]; then
        echo "assets/$f is not written by $script"
        status=1
      fi
    done
  done
}

want() {
  [ $# -eq 0 ] && return 0
  for w in "$@"; do [ "$w" = "$name" ] && return 0; done
  return 1
}

for name in levels runner crowd characters sounds; do
  want "$@" || continue
  case $name in
    levels) check levels tools/levels/gen_levels.py 'scenes/Scene*.json' 'templates/Cups/*.json' ;;
    runner) check runner tools/levels/gen_runner.py 'templates/Runner/*.json' ;;
    crowd) check crowd tools/crowd/gen_crowd.py 'templates/Crowd/*.json' ;;
    characters) check characters tools/characters/gen_characters.py 'templates/Characters/*.json' ;;
    sounds) check sounds tools/sounds/gen_sounds.py 'sounds/*' ;;
  esac
done
exit "$status"
