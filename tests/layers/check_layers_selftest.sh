#!/usr/bin/env bash
# Plants one layering fault at a time in a copy of the tree and fails unless check_layers.sh
# passes on the clean copy and fails on each fault, naming the planted place.
#   check_layers_selftest.sh SOURCE_DIR
set -uo pipefail
root="$(cd "${1:?usage: check_layers_selftest.sh SOURCE_DIR}" && pwd)" || exit 2
check="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/check_layers.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The clean copy: ARCHITECTURE.md, every CMakeLists.txt and every C++ source, build folders left out.
mkdir "$work/clean"
(cd "$root" && find . \( -path './build*' -o -path './.*' \) -prune -o -type f \
   \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name CMakeLists.txt -o -name ARCHITECTURE.md \) \
   -print0 | tar -c --null -T - -f - | tar -x -C "$work/clean" -f -) || { echo "could not copy $root"; exit 2; }

failed=0
if out="$(bash "$check" "$work/clean" 2>&1)"; then
  echo "ok: the clean copy passes"
else
  echo "FAIL: the check refuses the clean copy:"
  echo "$out"
  failed=1
fi

# plant NAME EXPECTED COMMAND...: runs COMMAND in a fresh copy, then the check must fail and
# print EXPECTED (a grep pattern).
plant() {
  local name="$1" expected="$2"
  shift 2
  local tree="$work/fault"
  rm -rf "$tree"
  cp -a "$work/clean" "$tree"
  (cd "$tree" && "$@") || { echo "FAIL: could not plant: $name"; failed=1; return; }
  local out status
  out="$(bash "$check" "$tree" 2>&1)"
  status=$?
  if ((status != 1)); then
    echo "FAIL: $name: the check exited with $status, not 1:"
    echo "$out"
    failed=1
  elif ! grep -qE -- "$expected" <<<"$out"; then
    echo "FAIL: $name: the check failed but did not say /$expected/:"
    echo "$out"
    failed=1
  else
    echo "ok: $name is refused: $(grep -E -- "$expected" <<<"$out" | head -n 1)"
  fi
}
add_line() {  # add_line FILE TEXT: TEXT after the file's first line
  [[ -f "$1" ]] && sed -i "1a $2" "$1"
}

plant "Qt in engine/" '^engine/absorption\.cpp:2 includes <QString>: Qt' \
  add_line engine/absorption.cpp '#include <QString>'
plant "CBC in search/" '^search/variant_search\.cpp:2 includes <coin/CbcModel\.hpp>: CBC' \
  add_line search/variant_search.cpp '#include <coin/CbcModel.hpp>'
plant "GMP in engine/" '^engine/absorption\.cpp:2 includes <gmpxx\.h>: GMP' \
  add_line engine/absorption.cpp '#include <gmpxx.h>'
plant "nlohmann/json in report/" '^report/result_summary\.cpp:2 includes <nlohmann/json\.hpp>' \
  add_line report/result_summary.cpp '#include <nlohmann/json.hpp>'
plant 'a "../" include' '^engine/absorption\.cpp:2 includes "\.\./workspace/term\.h": .*"\.\./"' \
  add_line engine/absorption.cpp '#include "../workspace/term.h"'
plant "an <engine/...> include" '^report/result_summary\.cpp:2 includes <engine/limits\.h>: .*quotes' \
  add_line report/result_summary.cpp '#include <engine/limits.h>'
plant "report/ reaching into optimum/detail/" \
  '^report/optimum_text\.cpp:2 includes optimum/detail/prime_cubes\.h: optimum/detail/ is for' \
  add_line report/optimum_text.cpp '#include "optimum/detail/prime_cubes.h"'
plant "a new top-level folder with sources" '^extra/ holds C\+\+ sources but is not in' \
  bash -c 'mkdir extra && echo "int Extra() { return 1; }" >extra/extra.cpp'
plant "an upward include (engine/ of search/)" \
  '^upward: engine/absorption\.cpp:2 includes search/variant_search\.h' \
  add_line engine/absorption.cpp '#include "search/variant_search.h"'
plant "an upward link (workspace/ to engine/)" \
  '^upward: workspace/CMakeLists\.txt links velmor_engine' \
  bash -c 'echo "target_link_libraries(velmor_workspace PRIVATE velmor_engine)" >>workspace/CMakeLists.txt'
plant "an include its folder does not link (io/ without workspace/)" \
  'io/.* includes workspace, which io/CMakeLists.txt does not link' \
  sed -i 's/velmor_workspace//g' io/CMakeLists.txt
plant "a graph without io/'s arrow" '^upward: io/.* includes workspace/' \
  sed -i '/^workspace  <-  io$/d' ARCHITECTURE.md

((failed)) && exit 1
echo "the check passes on the clean copy and refuses every planted fault"
