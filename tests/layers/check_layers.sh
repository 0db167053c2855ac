#!/usr/bin/env bash
# Fails, naming each place, when the tree breaks the folders' layering:
#   - a source file includes a header of a folder its own folder may not use (an upward include);
#   - a folder's CMake target links a target of such a folder (an upward link);
#   - a folder includes another folder whose target its targets do not reach through their links;
#   - Qt is included outside app/qt/ (and its tests and the window's benchmark), CBC outside
#     solver/, GMP outside workspace/, nlohmann/json outside export/ (and its tests);
#   - a project header is included with "../" or as <folder/...>;
#   - a folder's detail/ is included from outside that folder (its tests and its benchmark may);
#   - a top-level folder holds C++ sources but is not in the graph.
#   check_layers.sh SOURCE_DIR
# The graph is read from the fenced block under "## Include graph" in SOURCE_DIR/ARCHITECTURE.md:
# "A <- B" says B may include A; a line may chain arrows, and "{A, B}" stands for each of them.
# A folder may include itself and every folder its arrows lead to, however many steps away.
set -uo pipefail
root="${1:?usage: check_layers.sh SOURCE_DIR}"
cd "$root" || exit 2

failed=0
fail() {
  echo "$*"
  failed=1
}

# 0. The graph.
[[ -f ARCHITECTURE.md ]] || { echo "no ARCHITECTURE.md in $root"; exit 2; }
graph="$(awk '/^## Include graph/ {h = 1; next}
              h && /^```/ {if (in_block) exit; in_block = 1; next}
              in_block {print}' ARCHITECTURE.md)"
[[ -n "$graph" ]] || { echo "ARCHITECTURE.md has no fenced block under \"## Include graph\""; exit 2; }
declare -A direct  # folder -> the folders its arrows lead to directly
declare -A known   # every folder of the graph
names() {  # the folders one side of an arrow names: "a" or "{a, b}"
  local side="${1//[\{\}]/}"
  echo "${side//,/ }"
}
while IFS= read -r line; do
  [[ "$line" =~ [^[:space:]] ]] || continue
  line="${line//<-/$'\x1f'}"
  IFS=$'\x1f' read -ra sides <<<"$line"
  ((${#sides[@]} >= 2)) || { echo "ARCHITECTURE.md: not an arrow in the include graph: $line"; exit 2; }
  for ((i = 0; i < ${#sides[@]}; i++)); do
    for n in $(names "${sides[i]}"); do known[$n]=1; done
    ((i == 0)) && continue
    for upper in $(names "${sides[i]}"); do
      for lower in $(names "${sides[i - 1]}"); do direct[$upper]+=" $lower"; done
    done
  done
done <<<"$graph"
declare -A may  # folder -> every folder it may include besides itself
for f in "${!known[@]}"; do
  declare -A seen=()
  todo=(${direct[$f]:-})
  while ((${#todo[@]})); do
    next="${todo[0]}"
    todo=("${todo[@]:1}")
    [[ -v "seen[$next]" ]] && continue
    seen[$next]=1
    todo+=(${direct[$next]:-})
  done
  [[ -v "seen[$f]" ]] && fail "ARCHITECTURE.md: the include graph has a cycle through $f"
  may[$f]="${!seen[*]}"
  unset seen
done
mapfile -t folders < <(printf '%s\n' "${!known[@]}" | sort)
for f in "${folders[@]}"; do
  [[ -d "$f" ]] || fail "ARCHITECTURE.md: the include graph names $f, which is not a folder"
done

allowed() {  # allowed FROM TO
  [[ "$1" == "$2" ]] && return 0
  [[ " ${may[$1]} " == *" $2 "* ]]
}
# Sets `folder` to the deepest folder of the graph a path (relative to the root) lies in, empty
# outside them.
folder_of() {
  folder=""
  local dir="$1"
  while [[ "$dir" == */* ]]; do
    dir="${dir%/*}"
    [[ -v "known[$dir]" ]] && { folder="$dir"; return 0; }
  done
  return 0
}

# 1. Every top-level folder that holds C++ sources is in the graph.
not_sources='^(tests|bench|docs|data|examples|scripts|build.*|\..*)$'
for dir in */; do
  dir="${dir%/}"
  [[ "$dir" =~ $not_sources || -v "known[$dir]" ]] && continue
  if [[ -n "$(find "$dir" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) -print -quit)" ]]; then
    fail "$dir/ holds C++ sources but is not in ARCHITECTURE.md's include graph"
  fi
done

# 2. Includes, in every source of the tree (build folders left out).
# Third-party headers (name;pattern;places) and where they may be included: a path prefix each
# (a folder ends in /).
third_party=(
  'Qt;^<Q;app/qt/ tests/qt/ bench/sheet_scroll_bench.cpp'
  'CBC;^<(coin/|coin-or/|Cbc|Clp|Osi|Cgl|Coin);solver/'
  'GMP;^<gmp(xx)?\.h>;workspace/'
  'nlohmann/json;^<nlohmann/;export/ tests/export/'
)
top_folders=" $(for f in "${folders[@]}"; do echo -n "${f%%/*} "; done)tests bench "
declare -A includes  # "FROM TO" -> the first file that includes TO from FROM
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*(["<][^">]+[">])'
while IFS= read -r hit; do
  file="${hit%%:*}" rest="${hit#*:}"
  line="${rest%%:*}" text="${rest#*:}"
  file="${file#./}"
  [[ "$text" =~ $pattern ]] || continue
  spelled="${BASH_REMATCH[1]}"
  header="${spelled:1:${#spelled}-2}"
  where="$file:$line"
  # Third-party headers.
  for rule in "${third_party[@]}"; do
    IFS=';' read -r name re places <<<"$rule"
    [[ "$spelled" =~ $re ]] || continue
    ok=0
    for p in $places; do [[ "$file" == "$p"* ]] && ok=1; done
    ((ok)) || fail "$where includes $spelled: $name belongs only in $places"
  done
  # Project headers are spelled "folder/file.h", from the root.
  [[ "$header" == *../* || "$header" == ../* ]] &&
    fail "$where includes $spelled: name project headers from the root, without \"../\""
  if [[ "${spelled:0:1}" == "<" && "$header" == */* && "$top_folders" == *" ${header%%/*} "* ]]; then
    fail "$where includes $spelled: project headers are included with quotes"
  fi
  [[ "${spelled:0:1}" == '"' ]] || continue
  # Another folder's detail/.
  if [[ "$header" == */detail/* ]]; then
    owner="${header%%/detail/*}"
    owner_name="${owner##*/}"
    base="${file##*/}"
    if [[ "$file" != "$owner/"* && "$file" != "tests/$owner/"* &&
          ! ("$file" == bench/* && "$base" == "${owner_name}_"*) ]]; then
      fail "$where includes $header: $owner/detail/ is for $owner/ (and tests/$owner/) alone"
    fi
  fi
  # Upward includes between the folders of the graph.
  folder_of "$file"
  from="$folder"
  folder_of "$header"
  to="$folder"
  [[ -n "$from" && -n "$to" ]] || continue
  allowed "$from" "$to" || fail "upward: $where includes $header ($from may include only: ${may[$from]:-nothing but itself})"
  [[ -v "includes[$from $to]" ]] || includes["$from $to"]="$where"
done < <(find . \( -path './build*' -o -path './.*' -o -path './_deps' \) -prune -o -type f \
           \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) -print | sort |
           xargs grep -nE '^[[:space:]]*#[[:space:]]*include' /dev/null)

# 3. Link lists: every velmor target a folder's targets link.
declare -A target_folder
for f in "${folders[@]}"; do
  [[ -f "$f/CMakeLists.txt" ]] || continue
  for t in $(grep -oE '(add_library|add_executable|qt_add_executable)\([A-Za-z0-9_-]+' \
               "$f/CMakeLists.txt" | sed 's/.*(//'); do
    target_folder[$t]="$f"
  done
done
declare -A links  # folder -> folders its targets link directly
for f in "${folders[@]}"; do
  [[ -f "$f/CMakeLists.txt" ]] || continue
  linked="$(tr '\n' ' ' <"$f/CMakeLists.txt" |
    grep -oE 'target_link_libraries\([^)]*\)' | grep -oE 'velmor[A-Za-z0-9_-]*' | sort -u)"
  for t in $linked; do
    to="${target_folder[$t]:-}"
    [[ -n "$to" ]] || continue  # velmor_warnings and other helpers of the root
    allowed "$f" "$to" || fail "upward: $f/CMakeLists.txt links $t, a target of $to ($f may use only: ${may[$f]:-nothing but itself})"
    [[ "$to" == "$f" ]] || links[$f]+=" $to"
  done
done

# 4. What a folder includes, its targets reach through their links.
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
echo "every include and link runs downward, and third-party headers stay in their folders"
