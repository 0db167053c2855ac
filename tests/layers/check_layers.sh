#!/usr/bin/env bash
# Fails when the folders' dependencies run upward:
#   - a source file includes a header of a folder its own folder may not use;
#   - a folder's CMake target links a target of such a folder;
#   - a folder includes another folder whose target its targets do not reach through their links.
#   check_layers.sh SOURCE_DIR
# The folders, lowest first, and what each may include besides itself (ARCHITECTURE.md draws
# the same graph).
set -uo pipefail
root="${1:?usage: check_layers.sh SOURCE_DIR}"
cd "$root" || exit 2

folders=(workspace engine solver covering optimum search pipeline report export io app app/qt cli)
declare -A may=(
  [workspace]=""
  [engine]="workspace"
  [solver]="workspace"
  [covering]="workspace"
  [optimum]="workspace solver covering"
  [search]="workspace engine solver covering"
  [pipeline]="workspace engine search"
  [report]="workspace engine search optimum"
  [export]="workspace engine search optimum report"
  [io]="workspace"
  [app]="workspace engine solver covering search optimum pipeline report export io"
  [app/qt]="workspace engine solver covering search optimum pipeline report export io app"
  [cli]="workspace engine solver covering search optimum pipeline report export io app"
)

failed=0
fail() {
  echo "upward: $*"
  failed=1
}
allowed() {  # allowed FROM TO
  [[ "$1" == "$2" ]] && return 0
  [[ " ${may[$1]} " == *" $2 "* ]]
}
# Sets `folder` to the folder a path (relative to the root) belongs to, empty outside them.
folder_of() {
  folder=""
  case "$1" in
    app/qt/*) folder=app/qt ;;
    */*) [[ -v "may[${1%%/*}]" ]] && folder="${1%%/*}" ;;
  esac
  return 0
}
# The folder a CMake target is defined in.
declare -A target_folder
for f in "${folders[@]}"; do
  [[ -f "$f/CMakeLists.txt" ]] || continue
  for t in $(grep -oE '(add_library|add_executable|qt_add_executable)\([A-Za-z0-9_-]+' \
               "$f/CMakeLists.txt" | sed 's/.*(//'); do
    target_folder[$t]="$f"
  done
done

# 1. Includes.
declare -A includes  # "FROM TO" -> the first file that includes TO from FROM
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)"'
while IFS= read -r hit; do
  file="${hit%%:*}" rest="${hit#*:}"
  line="${rest%%:*}" text="${rest#*:}"
  [[ "$text" =~ $pattern ]] || continue
  header="${BASH_REMATCH[1]}"
  folder_of "$file"
  from="$folder"
  folder_of "$header"
  to="$folder"
  [[ -n "$from" && -n "$to" ]] || continue
  allowed "$from" "$to" || fail "$file:$line includes $header ($from may include only: ${may[$from]:-nothing but itself})"
  [[ -v "includes[$from $to]" ]] || includes["$from $to"]="$file:$line"
done < <(find "${folders[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort |
           xargs grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' /dev/null)

# 2. Link lists: every velmor target a folder's targets link.
declare -A links  # folder -> folders its targets link directly
for f in "${folders[@]}"; do
  [[ -f "$f/CMakeLists.txt" ]] || continue
  linked="$(tr '\n' ' ' <"$f/CMakeLists.txt" |
    grep -oE 'target_link_libraries\([^)]*\)' | grep -oE 'velmor[A-Za-z0-9_-]*' | sort -u)"
  for t in $linked; do
    to="${target_folder[$t]:-}"
    [[ -n "$to" ]] || continue  # velmor_warnings and other helpers of the root
    allowed "$f" "$to" || fail "$f/CMakeLists.txt links $t, a target of $to ($f may use only: ${may[$f]:-nothing but itself})"
    [[ "$to" == "$f" ]] || links[$f]+=" $to"
  done
done

# 3. What a folder includes, its targets reach through their links.
reach() {  # the folders FROM's links reach, transitively
  local -A seen=()
  local todo=(${links[$1]:-}) next
  while ((${#todo[@]})); do
    next="${todo[0]}"
    todo=("${todo[@]:1}")
    [[ -v "seen[$next]" ]] && continue
    seen[$next]=1
    todo+=(${links[$next]:-})
  done
  echo " ${!seen[*]} "
}
for key in "${!includes[@]}"; do
  from="${key% *}" to="${key#* }"
  [[ "$from" == "$to" ]] && continue
  [[ -f "$from/CMakeLists.txt" ]] || continue
  allowed "$from" "$to" || continue  # reported above
  [[ "$(reach "$from")" == *" $to "* ]] ||
    fail "${includes[$key]} includes $to, which $from/CMakeLists.txt does not link"
done

((failed)) && exit 1
echo "every include and link runs downward"
