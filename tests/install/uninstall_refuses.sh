#!/usr/bin/env bash
# scripts/uninstall.sh removes only files below the install prefix: a manifest entry outside
# it, one with "..", and one through a linked folder are refused and named, and what they
# name survives; the entries below the prefix go, with Levrado's own folders left empty.
#   uninstall_refuses.sh UNINSTALL_SCRIPT WORK_DIR
set -euo pipefail
uninstall="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work/build" "$work/stage/usr/local/bin" "$work/stage/usr/local/share/levrado/ports" \
         "$work/stage/usr/local/share/doc" "$work/outside" "$work/stage/etc"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

stage="$work/stage"
echo ours >"$stage/usr/local/bin/levrado"
echo ours >"$stage/usr/local/share/levrado/ports/duke3d.exe"
echo keep >"$stage/etc/passwd"
echo keep >"$work/outside/notes.txt"
# A folder below the prefix that is a link to a folder outside it.
ln -s "$work/outside" "$stage/usr/local/share/doc/levrado"
printf '%s\n' /usr/local >"$work/build/install_prefix.txt"
# The two files below the prefix as the install recorded them.
for listed in /usr/local/bin/levrado /usr/local/share/levrado/ports/duke3d.exe; do
  printf '%s %s %s\n' "$(stat -c %s "$stage$listed")" "$(sha256sum <"$stage$listed" | cut -d' ' -f1)" "$listed"
done >"$work/build/install_sums.txt"
printf '%s\n' /usr/local/bin/levrado /usr/local/share/levrado/ports/duke3d.exe /etc/passwd \
  /usr/local/../../etc/passwd /usr/local/share/doc/levrado/notes.txt >"$work/build/install_manifest.txt"

status=0
DESTDIR="$stage" "$uninstall" "$work/build" >"$work/out.log" 2>&1 || status=$?
((status != 0)) || fail "the uninstall reported success although it refused entries"
[[ -f "$stage/etc/passwd" ]] || fail "a file outside the prefix was removed"
[[ -f "$work/outside/notes.txt" ]] || fail "a file through a linked folder was removed"
[[ ! -e "$stage/usr/local/bin/levrado" ]] || fail "an installed program stayed"
[[ ! -e "$stage/usr/local/share/levrado" ]] || fail "Levrado's emptied folder stayed"
[[ -d "$stage/usr/local/bin" ]] || fail "the shared folder bin/ was removed"
for entry in /etc/passwd /usr/local/../../etc/passwd /usr/local/share/doc/levrado/notes.txt; do
  grep -qF "Refused: $entry " "$work/out.log" || fail "the refusal of $entry is not named"
done
if ((failed)); then cat "$work/out.log"; exit 1; fi
echo "uninstall refuses what leaves the prefix"
