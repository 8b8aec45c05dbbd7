#!/usr/bin/env bash
# Installs the build folder $1 with prefix /usr into the staging folder $2, as a packager
# stages it, and checks that every file is in its place and the desktop files validate.
# $3: where the help window looks for the README, relative to the program's directory.
set -euo pipefail
build="$1"
stage="$2"
readme_from_program="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
rm -rf "$stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
cd "$stage"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

for program in levrado levrado-einrichten levrado-pruefen levrado-netztest; do
  [[ -x usr/bin/$program ]] || fail "usr/bin/$program is not an installed program"
done
# Every installed program has its manual page, in English and German, in the games' section.
for program in usr/bin/*; do
  program="$(basename "$program")"
  for page in usr/share/man/man6/$program.6.gz usr/share/man/de/man6/$program.6.gz; do
    [[ -s "$page" ]] || fail "$page is missing"
    man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null | grep . && fail "$page: man warns"
  done
done
# Every page of the source tree is installed, none in another section.
for page in "$here"/../../resources/man/*.6 "$here"/../../resources/man/de/*.6; do
  lang="$(basename "$(dirname "$page")")"; [[ "$lang" == man ]] && lang="" || lang="$lang/"
  [[ -s "usr/share/man/${lang}man6/$(basename "$page").gz" ]] || fail "the manual page $page is not installed"
done
unexpected="$(find usr/share/man -name '*.gz' ! -path '*/man6/*')"
[[ -z "$unexpected" ]] || fail "manual pages outside section 6: $unexpected"
for file in usr/share/applications/levrado.desktop usr/share/metainfo/levrado.metainfo.xml \
            usr/share/icons/hicolor/scalable/apps/levrado.svg \
            usr/share/doc/levrado/README.md usr/share/doc/levrado/LICENSE usr/share/doc/levrado/copyright; do
  [[ -s "$file" ]] || fail "$file is missing"
done
for size in 16 22 24 32 48 64 128 256; do
  png="usr/share/icons/hicolor/${size}x${size}/apps/levrado.png"
  file -b "$png" 2>/dev/null | grep -q "^PNG image data, $size x $size," || fail "$png is not a $size px PNG"
done
[[ -s "usr/bin/$readme_from_program" ]] || fail "the help window names usr/bin/$readme_from_program, which is not installed"
grep -q "GNU GENERAL PUBLIC LICENSE" usr/share/doc/levrado/LICENSE || fail "LICENSE is not the GPL"
# Only the standard places under the prefix; nothing at its top.
unexpected="$(find usr -mindepth 1 -maxdepth 1 ! -name bin ! -name share)"
[[ -z "$unexpected" ]] || fail "unexpected at the top of the prefix: $unexpected"

# The menu entry starts the installed program by its full path (PATH may lack its folder)
# and shows an installed icon.
entry=usr/share/applications/levrado.desktop
program="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")"
[[ "$program" == /usr/bin/levrado-einrichten && -x ".$program" ]] ||
  fail "the desktop entry starts $program, not the installed /usr/bin/levrado-einrichten"
# Every program in bin/ carries Levrado's file mark, so that a later install recognises it.
for program in usr/bin/*; do
  "$build/levrado_mark_check" "$program" >/dev/null || fail "$program carries no file mark in its place"
done
icon="$(sed -n 's/^Icon=//p' "$entry")"
[[ -e "usr/share/icons/hicolor/scalable/apps/$icon.svg" ]] || fail "the desktop entry's icon $icon is not installed"
desktop-file-validate "$entry" || fail "desktop-file-validate"
"$here/validate_metainfo.sh" usr/share/metainfo/levrado.metainfo.xml || fail "appstreamcli validate"

# Another program where one of Levrado's goes: the install stops before it writes anything,
# with a German line that names the file on its own, and no call stack after it.
blocked="$stage-blocked"
rm -rf "$blocked"
mkdir -p "$blocked/usr/bin"
printf '#!/bin/sh\necho mine\n' >"$blocked/usr/bin/levrado-pruefen"
if DESTDIR="$blocked" cmake --install "$build" --prefix /usr >"$blocked.log" 2>&1; then
  fail "the install replaced a program that is not Levrado's"
fi
grep -qx "Die Installation hält an, bevor sie etwas schreibt: $blocked/usr/bin/levrado-pruefen ist nicht von Levrado .*" \
  "$blocked.log" || fail "the stopped install does not name the file on a German line of its own: $(cat "$blocked.log")"
! grep -q "Call Stack" "$blocked.log" || fail "the stopped install prints a call stack: $(cat "$blocked.log")"
grep -qx "echo mine" "$blocked/usr/bin/levrado-pruefen" || fail "the stopped install changed the file"
[[ ! -e "$blocked/usr/bin/levrado" ]] || fail "the stopped install wrote levrado"
rm -rf "$blocked" "$blocked.log"

if ((failed)); then
  echo "Staged install in $stage:"; find . -type f | sort
  exit 1
fi
echo "staged install complete: $(find . -type f | wc -l) files"
