#!/bin/sh
# Writes a libFuzzer dictionary for the scene target: the object keys, the
# value forms and every component type and field name of the component
# reference, so mutations speak the file format.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-/dev/stdout}
{
  for k in objects root id name tag layer active position rotation scale components children template \
           type ref component material target operation arg true false null; do
    printf '"\\"%s\\""\n' "$k"
  done
  # Sequencer cues, event bindings and animation controllers.
  for k in cues when seconds key channel repeat calls Time Key Channel pools size templateObject controller \
           animation defaultState states transitions clips tracks path length interpolation loop speed exit \
           exitBlend trigger from to blend Linear Smooth; do
    printf '"\\"%s\\""\n' "$k"
  done
  printf '"[[0, [0, 0, 0]], [0.5, [0, 1, 0]]]"\n"0.0001"\n"3600"\n"3600.5"\n"-1"\n'
  # Channels by name and the operations bindings may call.
  grep -rho 'PF_REGISTER_CHANNEL([A-Za-z0-9_]*, [A-Za-z0-9_]*)' "$root/src" |
    sed 's/PF_REGISTER_CHANNEL(\([A-Za-z0-9_]*\), \([A-Za-z0-9_]*\))/"\\"\1.\2\\""/'
  grep -o '`[A-Za-z0-9_]*(' "$root/docs/components.md" | sed 's/^`\(.*\)($/"\\"\1\\""/' | sort -u
  printf '"{\\"ref\\": \\"\\"}"\n"[0, 0, 0]"\n"#ff00ff80"\n"1e39"\n"-2147483649"\n"4294967296"\n'
  # The loader's bounds and the numbers on either side of them: transforms
  # (position, rotation 1e5, scale 1e4), physics values (1e6), floats.
  for n in 100000 100000.01 -100001 10000 10000.5 -10001 1000000 1000000.5 -1e6 1e5 1e4 3.4028234e38 3.5e38 \
           1e308 -0.0 1e-45 0.0000001; do
    printf '"%s"\n' "$n"
  done
  # Templates, materials and animations by the names scenes use for them.
  for kind in templates materials animations; do
    (cd "$root/assets/$kind" && find . -name '*.json' | sed 's|^\./||; s|\.json$||; s|^|"\\"|; s|$|\\""|')
  done
  # Component types ("## Name") and field names ("| `name` |").
  sed -n 's/^## \([A-Za-z0-9_]*\)$/"\\"\1\\""/p' "$root/docs/components.md"
  sed -n 's/^| `\([A-Za-z0-9_]*\)` |.*/"\\"\1\\""/p' "$root/docs/components.md" | sort -u
  # Tags and layers of the project.
  grep -o '"[A-Za-z0-9_]*"' "$root/assets/project.json" | sort -u | sed 's/"/\\"/g; s/^/"/; s/$/"/'
} > "$out"
