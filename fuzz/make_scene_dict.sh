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
  printf '"{\\"ref\\": \\"\\"}"\n"[0, 0, 0]"\n"#ff00ff80"\n"1e39"\n"-2147483649"\n"4294967296"\n'
  # Component types ("## Name") and field names ("| `name` |").
  sed -n 's/^## \([A-Za-z0-9_]*\)$/"\\"\1\\""/p' "$root/docs/components.md"
  sed -n 's/^| `\([A-Za-z0-9_]*\)` |.*/"\\"\1\\""/p' "$root/docs/components.md" | sort -u
  # Tags and layers of the project.
  grep -o '"[A-Za-z0-9_]*"' "$root/assets/project.json" | sort -u | sed 's/"/\\"/g; s/^/"/; s/$/"/'
} > "$out"
