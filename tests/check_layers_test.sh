#!/bin/sh
# Runs the layer check (check_layers.cmake) on a small planted tree: the
# clean tree passes, and each planted include below makes it fail with its
# reason. Run as: check_layers_test.sh <cmake> <check_layers.cmake>
cmake_bin=$1
check=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A clean tree: a core, an engine, a program and two game folders with one
# edge (board -> flow) in the table.
plant_clean_tree() {
  rm -rf "$work/src" "$work/docs"
  mkdir -p "$work/src/core" "$work/src/engine/physics" "$work/src/app" "$work/src/flow" "$work/src/board" "$work/docs"
  printf '#pragma once\n#include <vector>\n' >"$work/src/core/handle.h"
  printf '#include "core/handle.h"\n#include "engine/physics/recycling_pool.h"\n#include <box2d/box2d.h>\n' >"$work/src/engine/physics/recycling_pool.cpp"
  printf '#pragma once\n' >"$work/src/engine/physics/recycling_pool.h"
  printf '#pragma once\n#include "core/handle.h"\n' >"$work/src/flow/save.h"
  printf '#pragma once\n#include "core/handle.h"\n' >"$work/src/board/collector.h"
  printf '#include "board/collector.h"\n#include "flow/save.h"\n' >"$work/src/board/collector.cpp"
  printf '#include "engine/physics/recycling_pool.h"\n#include "flow/save.h"\n#include <CLI/CLI.hpp>\n' >"$work/src/app/main.cpp"
  edges='| board | flow | cpp | the collector ends the level through the hub |'
}

write_table() {
  printf 'Edges:\n<!-- layer-edges: read by the check -->\n| From | May include | By | Why |\n|---|---|---|---|\n%s\n<!-- end of layer-edges -->\n' "$edges" >"$work/docs/contributing.md"
}

# expect <case> <text the failure must name, or "" for a pass>
expect() {
  write_table
  out=$("$cmake_bin" -DSRC="$work/src" -DEDGES="$work/docs/contributing.md" -P "$check" 2>&1)
  code=$?
  if [ -z "$2" ]; then
    if [ $code -ne 0 ]; then
      echo "FAIL $1: the check rejected a clean tree:"; echo "$out"; failures=$((failures + 1))
    else
      echo "ok   $1"
    fi
  elif [ $code -eq 0 ]; then
    echo "FAIL $1: the check passed"; failures=$((failures + 1))
  elif ! printf '%s' "$out" | tr -s ' \n' ' ' | grep -qF -- "$2"; then
    echo "FAIL $1: expected \"$2\" in:"; echo "$out"; failures=$((failures + 1))
  else
    echo "ok   $1"
  fi
}

plant_clean_tree
expect "a clean tree" ""

# (case, file, include line, reason the check must give)
while IFS='|' read -r name file include reason; do
  plant_clean_tree
  mkdir -p "$(dirname "$work/src/$file")"
  printf '%s\n' "$include" >>"$work/src/$file"
  expect "$name" "$reason"
done <<'CASES'
engine reaches a game folder by a relative path|engine/physics/recycling_pool.cpp|#include "../../flow/save.h"|".." in a project include
game file walks out through its own folder|board/collector.cpp|#include "board/../../src/engine/physics/recycling_pool.h"|".." in a project include
dot-dot inside the program|app/main.cpp|#include "flow/../board/collector.h"|".." in a project include
engine includes a game folder|engine/physics/recycling_pool.cpp|#include "flow/save.h"|the engine sees only the core and itself
core includes the engine|core/handle.h|#include "engine/physics/recycling_pool.h"|the core sees only itself
game folder includes the engine|flow/save.h|#include "engine/physics/recycling_pool.h"|a game folder reaches the engine only through src/core
edge outside the table|flow/save.h|#include "board/collector.h"|flow -> board is not in the table
library header in a game folder|board/collector.cpp|#include <SDL2/SDL.h>|a library header outside src/engine and src/app
include without its folder|board/collector.cpp|#include "collector.h"|a project include names its folder
game code reads the engine's bookkeeping|flow/save.h|bool started = pf::detail::Lifecycle::IsStarted(c);|is not for game code
CASES

# A header includes a folder that includes the header's folder back.
plant_clean_tree
printf '#include "flow/save.h"\n' >>"$work/src/board/collector.h"
printf '#include "board/collector.h"\n' >"$work/src/flow/save.cpp"
edges='| board | flow | header | the collector ends the level through the hub |
| flow | board | cpp | the buttons read the count |'
expect "header includes back into a folder that includes it" "src/board/collector.h: includes flow, which includes board back"

# A header includes along a row that says only .cpp files do, and a row
# that says "header" where only .cpp files include along it.
plant_clean_tree
printf '#include "flow/save.h"\n' >>"$work/src/board/collector.h"
expect "header includes along a cpp row" "src/board/collector.h: #include \"flow/save.h\" (a header includes along board -> flow: its row must say \"header\""
plant_clean_tree
edges='| board | flow | header | the collector ends the level through the hub |'
expect "header row that no header uses" "table row board -> flow: says \"header\", but only .cpp files include along it"

# A row without its column of who includes along it.
plant_clean_tree
edges='| board | flow | the collector ends the level through the hub |'
expect "row without its by column" "table row board -> flow: its third column says \"cpp\" or \"header\""

# A row no file uses any more.
plant_clean_tree
edges='| board | flow | cpp | the collector ends the level through the hub |
| flow | board | cpp | once needed |'
expect "unused row of the table" "table row flow -> board: no file includes along it"

[ $failures -eq 0 ]
