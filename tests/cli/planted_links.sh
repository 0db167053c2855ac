#!/usr/bin/env bash
# velmor-cli -o through symbolic links in a shared folder (sticky, writable by everyone, as
# /tmp): a link another user planted there is refused ("File access denied", nothing written,
# the link left as it is); the user's own link is saved through and stays a link. Each case runs
# with an unprivileged victim (uid 65534) and with root; the planting user is uid 65533.
# Users can only be switched by root: otherwise the script says so and passes.
#   planted_links.sh VELMOR_CLI EXAMPLES
set -uo pipefail
cli="$1" ex="$2"
if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null; then
  echo "SKIP: needs root and setpriv to run as other users"
  exit 0
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$ex/xor.vlm" "$work/xor.vlm"
chmod 644 "$work/xor.vlm"
as() { local uid="$1"; shift; setpriv --reuid="$uid" --regid="$uid" --clear-groups -- "$@"; }
failed=0
check() {  # name, condition...
  local name="$1"; shift
  if "$@"; then echo "ok   $name"; else echo "FAIL $name"; failed=1; fi
}

for victim in 65534 0; do
  shared="$work/shared-$victim"
  mkdir "$shared" && chmod 1777 "$shared"
  own="$work/own-$victim"
  mkdir "$own" && chown "$victim:$victim" "$own"
  echo secret >"$own/victim.txt" && chown "$victim:$victim" "$own/victim.txt"
  # Another user's link to the victim's file: refused, the file and the link as they were.
  as 65533 ln -s "$own/victim.txt" "$shared/out.txt"
  got="$(as "$victim" "$cli" "$work/xor.vlm" -o "$shared/out.txt" 2>&1 >/dev/null)"
  status=$?
  check "uid $victim: planted link refused (status $status: $got)" \
    test "$status" -eq 1 -a "$got" = "File access denied. Файл: $shared/out.txt"
  check "uid $victim: the victim's file unchanged" test "$(cat "$own/victim.txt")" = secret
  check "uid $victim: the planted link left" test -L "$shared/out.txt"
  # The victim's own link there: saved through, and still a link.
  as "$victim" ln -s "$own/mine.txt" "$shared/mine.txt"
  got="$(as "$victim" "$cli" "$work/xor.vlm" -o "$shared/mine.txt" 2>&1 >/dev/null)"
  status=$?
  check "uid $victim: own link saved through (status $status: $got)" test "$status" -eq 0
  check "uid $victim: own link's file written" grep -q '^ДНФ' "$own/mine.txt"
  check "uid $victim: own link still a link" test -L "$shared/mine.txt"
done
exit "$failed"
