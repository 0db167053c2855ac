#!/usr/bin/env bash
# Kills a process that saves over a file in place (its folder takes no new file) 30 times, at
# random moments, and looks at what each kill left: the old text, the new text, or a file whose
# first byte is NUL, which velmor-cli refuses as unfinished. A mix of old and new text fails.
# As root (who may write into any folder) the writer runs as the user nobody (65534).
#   in_place_kills.sh IN_PLACE_WRITER VELMOR_CLI
set -uo pipefail
writer="$1" cli="$2"
work="$(mktemp -d)"
trap 'chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
chmod 755 "$work"
folder="$work/locked"
mkdir "$folder"
target="$folder/table.vlm"
# The two texts the writer alternates, for comparison.
line0=$(printf '0%.0s' {1..32}) line1=$(printf '1%.0s' {1..32})
{ printf '16\r\n32\r\n'; yes "$line0"$'\r' | head -n 65536; } >"$work/zeros"
{ printf '16\r\n32\r\n'; yes "$line1"$'\r' | head -n 65536; } >"$work/ones"
cp "$work/zeros" "$target"
if [ "$(id -u)" -eq 0 ]; then
  chown 65534:65534 "$target"
  chmod 555 "$folder"  # root's folder: nobody may not create files in it
  run=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
  chmod 755 "$(dirname "$writer")" 2>/dev/null || true
else
  chmod 555 "$folder"
  run=()
fi

old=0 new=0 unfinished=0 mixed=0 refusedOk=0
for kill in $(seq 30); do
  before="$(mktemp)"
  cp "$target" "$before"
  : >"$work/ready"
  "${run[@]}" "$writer" "$target" >"$work/ready" 2>"$work/writer.err" &
  pid=$!
  # Once the writer has made its texts and only saves, at a random moment of its first saves.
  for ((tries = 0; tries < 1000; tries++)); do
    [ -s "$work/ready" ] && break
    sleep 0.01
  done
  sleep "0.$((RANDOM % 300))"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  if [ -s "$work/writer.err" ]; then
    echo "FAIL: the writer stopped by itself: $(cat "$work/writer.err")"
    exit 1
  fi
  if cmp -s "$target" "$before"; then
    old=$((old + 1))
  elif cmp -s "$target" "$work/zeros" || cmp -s "$target" "$work/ones"; then
    new=$((new + 1))
  elif [ "$(head -c 1 "$target" | od -An -tx1 | tr -d ' ')" = 00 ]; then
    unfinished=$((unfinished + 1))
    cp "$target" "$work/copy.vlm"
    msg="$("$cli" "$work/copy.vlm" 2>&1 >/dev/null)"
    status=$?
    if [ "$status" -eq 1 ] && [[ "$msg" == "Файл не дописан"* ]]; then
      refusedOk=$((refusedOk + 1))
    else
      echo "FAIL: an unfinished file opened with status $status: $msg"
    fi
  else
    mixed=$((mixed + 1))
    echo "FAIL: kill $kill left a mix ($(wc -c <"$target") bytes, first line $(head -n 1 "$target" | od -An -c | head -n 1))"
  fi
  rm -f "$before"
done
echo "30 kills: old text $old, new text $new, unfinished $unfinished (refused by Open: $refusedOk), mixed $mixed"
[ "$mixed" -eq 0 ] && [ "$refusedOk" -eq "$unfinished" ] && [ "$unfinished" -gt 0 ]
