#!/usr/bin/env bash
# An in-place save (a file the user may write in a folder that takes no new file) on a full
# disk: the room for the new text is reserved before the old text is touched, so the save fails
# with "Disk full" and the file keeps its old text. Uses a 256 KiB tmpfs; without the right to
# mount one (not root, or no mount in this container) the script says so and passes.
#   full_disk_in_place.sh VELMOR_CLI
set -uo pipefail
cli="$1"
if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null; then
  echo "SKIP: needs root to mount a small tmpfs and setpriv to save as another user"
  exit 0
fi
work="$(mktemp -d)"
disk="$work/disk"
mkdir "$disk"
if ! mount -t tmpfs -o size=256k,mode=755 velmor-full "$disk" 2>/dev/null; then
  rm -rf "$work"
  echo "SKIP: cannot mount a tmpfs here"
  exit 0
fi
trap 'umount "$disk"; rm -rf "$work"' EXIT
chmod 755 "$work"
# A 7-variable table whose tsv result is about 37 KB: more than the disk has left below.
{ printf '7\r\n1\r\n'; for ((r = 0; r < 128; r++)); do printf '%d\r\n' $(((r * 37 + r / 5) % 3 == 0)); done; } \
  >"$work/big.vlm"
chmod 644 "$work/big.vlm"
target="$disk/table.txt"
echo "old text" >"$target"
chown 65534:65534 "$target"  # nobody's file in root's folder: nobody saves it in place
head -c 1000000 /dev/zero >"$disk/filler" 2>/dev/null  # fills the disk
got="$(setpriv --reuid=65534 --regid=65534 --clear-groups -- \
  "$cli" "$work/big.vlm" --format tsv -o "$target" 2>&1 >/dev/null)"
status=$?
failed=0
[ "$status" -eq 1 ] && [ "$got" = "Disk full. Файл: $target" ] || {
  echo "FAIL: status $status, stderr: $got"
  failed=1
}
[ "$(cat "$target")" = "old text" ] || { echo "FAIL: the old text is gone: $(head -c 60 "$target" | od -c | head -2)"; failed=1; }
# With room again, the same save goes through in place.
rm -f "$disk/filler"
setpriv --reuid=65534 --regid=65534 --clear-groups -- \
  "$cli" "$work/big.vlm" --format tsv -o "$target" 2>/dev/null || { echo "FAIL: save with room"; failed=1; }
[ "$(stat -c %u "$target")" = 65534 ] && grep -q '^lists' "$target" || { echo "FAIL: not saved in place"; failed=1; }
[ "$failed" -eq 0 ] && echo "full disk in place: old text kept"
exit "$failed"
