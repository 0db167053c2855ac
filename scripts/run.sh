#!/usr/bin/env bash
# Sets everything up, builds velmor and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DVELMOR_BENCH=OFF >/dev/null
cmake --build "$root/build" --parallel --target velmor velmor-cli
exe="$root/build/app/qt/velmor"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<MSG
velmor is built, but there is no display to open its window on.
Start it under a virtual display:   xvfb-run -a -s "-screen 0 1024x768x24" $exe
or use the command-line front end:  $root/build/cli/velmor-cli $root/examples/full_adder.vlm
MSG
  exit 2
fi
exec "$exe" "$@"
