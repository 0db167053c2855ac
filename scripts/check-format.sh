#!/usr/bin/env bash
# Fails, naming the places, when a tracked C++ source differs from what clang-format-16 makes of
# it with the repository's .clang-format. Changes nothing: to format a file, run
#   clang-format-16 -i FILE
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
format="${CLANG_FORMAT:-clang-format-16}"
command -v "$format" >/dev/null || { echo "$format is not installed (scripts/packages.txt)"; exit 2; }
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
((${#files[@]})) || { echo "no tracked sources found"; exit 2; }
"$format" --dry-run -Werror "${files[@]}"
echo "clang-format: ${#files[@]} files clean"
