#!/usr/bin/env bash
# Takes the pictures of the README and docs/window.md again from the real window, on a virtual
# display (Xvfb): the number fields, the truth table, the difference table, the DNF and the CNF
# result of the 7-segment decoder. Writes docs/screenshots/*.png.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja
cmake --build "$root/build" --target velmor-screenshots --parallel "$(nproc)"
mkdir -p "$root/docs/screenshots"
xvfb-run -a -s "-screen 0 1024x768x24" \
  "$root/build/app/qt/velmor-screenshots" "$root/docs/screenshots" "$root/examples/seven_segment.vlm"
echo "written: $root/docs/screenshots"
