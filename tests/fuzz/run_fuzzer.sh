#!/usr/bin/env bash
# Runs one fuzz target for a bounded time over its seed corpus; new inputs go to a temporary
# folder, so the seeds in the source tree stay as they are. A crash, a leak, a sanitizer report
# or a timeout ends it with a non-zero status and leaves the input as crash-*, leak-* or
# timeout-* in the current folder.
#   run_fuzzer.sh TARGET SEED_CORPUS SECONDS
set -euo pipefail
target="$1" seeds="$2" seconds="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$here/../../scripts/lsan.supp}"
found="$(mktemp -d)"
trap 'rm -rf "$found"' EXIT
"$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=4096 \
  -print_final_stats=1 "$found" "$seeds"
