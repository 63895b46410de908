#!/bin/sh
# Fails on any C++ file that does not match .clang-format; `scripts/format` fixes them.
# Outside a git checkout (a source tarball) there is nothing to list: it passes.
cd "$(dirname "$0")/.." || exit 1
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "not a git checkout: format check skipped"; exit 0; }
git ls-files -z '*.cpp' '*.h' '*.hpp' '*.cc' | xargs -0 clang-format --dry-run -Werror
