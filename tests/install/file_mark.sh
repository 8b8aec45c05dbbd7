#!/usr/bin/env bash
# Levrado's file mark counts only in its place: a user's file that mentions the mark in a
# comment is not taken as Levrado's by the mark's check (which the install scripts use), by
# the install guard, or by the uninstall; a marked text file of Levrado's and an installed
# program (its ELF note, also after `strip`) are. A foreign program holding the mark's text
# in its bytes is not.
#   file_mark.sh CMAKE MARK_CHECK PROGRAM INSTALL_GUARD UNINSTALL_SCRIPT WRAPPER WORK_DIR
set -euo pipefail
cmake="$1" mark_check="$2" program="$3" guard="$4" uninstall="$5" wrapper="$6" work="$7"
rm -rf "$work"
mkdir -p "$work"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# Files that mention the mark without carrying it in its place.
foreign="$work/foreign"
mkdir -p "$foreign"
printf '#!/bin/sh\n# My own levrado, not the Levrado-Datei 1.0 one\nexec true\n' >"$foreign/comment"
printf '#!/bin/sh\necho hello\n# Levrado-Datei 1.0\n' >"$foreign/third-line"
printf '# My notes\n# Levrado-Datei 1.0\n' >"$foreign/second-line"
printf '#!/bin/sh # Levrado-Datei 1.0\n' >"$foreign/shebang-line"
printf 'Levrado-Datei 1.0 without a comment sign\n' >"$foreign/no-sign"
printf '#!/bin/sh\n# Levrado-Datei \n' >"$foreign/no-version"
cp /bin/true "$foreign/program" && printf 'Levrado-Datei 1.0\0' >>"$foreign/program"
# Files of Levrado's.
ours="$work/ours"
mkdir -p "$ours"
cp "$wrapper" "$ours/wrapper"
printf '# Levrado-Datei 1.0: shared by the wrappers\n' >"$ours/shared.sh"
printf '<!-- Levrado-Datei 1.0 -->\n# Levrado\n' >"$ours/README.md"
cp "$program" "$ours/program"
cp "$program" "$ours/stripped" && strip "$ours/stripped"
cp "$program" "$ours/all-stripped" && strip --strip-all --remove-section=.comment "$ours/all-stripped"

for file in "$foreign"/*; do
  status=0
  "$mark_check" "$file" >/dev/null || status=$?
  ((status == 1)) || fail "the mark's check takes $(basename "$file") as Levrado's (status $status)"
done
for file in "$ours"/*; do
  "$mark_check" "$file" >/dev/null || fail "the mark's check does not take $(basename "$file") as Levrado's"
done
[[ "$("$mark_check" "$ours/stripped")" == "program 1.0" ]] || fail "the stripped program: $("$mark_check" "$ours/stripped")"
[[ "$("$mark_check" "$ours/README.md")" == "text 1.0" ]] || fail "the README: $("$mark_check" "$ours/README.md")"

# The install guard: a foreign script with the mark in a comment stops the install, named;
# Levrado's files let it go on.
# The guard as the install code runs it: it stops the install where the guard says so.
printf 'include("%s")\nif(LEVRADO_INSTALL_STOPPED)\n  message(FATAL_ERROR "stopped")\nendif()\n' "$guard" \
  >"$work/guard-run.cmake"
guard_run() {  # PREFIX FILES...
  local prefix="$1"; shift
  local files
  files="$(IFS=';'; echo "$*")"
  "$cmake" -DCMAKE_INSTALL_PREFIX="$prefix" -DLEVRADO_MARK_CHECK="$mark_check" -DLEVRADO_GUARDED_FILES="$files" \
    -P "$work/guard-run.cmake"
}
prefix="$work/prefix"
mkdir -p "$prefix/bin"
cp "$foreign/comment" "$prefix/bin/levrado"
cp "$ours/stripped" "$prefix/bin/levrado-pruefen"
cp "$ours/wrapper" "$prefix/bin/levrado-netztest"
if guard_run "$prefix" bin/levrado bin/levrado-pruefen bin/levrado-netztest >"$work/guard.log" 2>&1; then
  fail "the install guard let an install replace a script that mentions the mark in a comment"
fi
grep -qF "$prefix/bin/levrado ist nicht von Levrado" "$work/guard.log" || fail "the install guard does not name the foreign file: $(cat "$work/guard.log")"
grep -q "levrado-pruefen\|levrado-netztest" "$work/guard.log" && fail "the install guard names Levrado's own files"
guard_run "$prefix" bin/levrado-pruefen bin/levrado-netztest >"$work/guard-ours.log" 2>&1 ||
  fail "the install guard stops at Levrado's own files: $(cat "$work/guard-ours.log")"

# The uninstall: what is still as installed goes, and so does a changed text file of
# Levrado's; a user's script put in place of a listed file since, with the mark in a comment,
# stays and is named, as does a program that is no longer the one installed.
build="$work/build"
stage="$work/stage"
mkdir -p "$build" "$stage/usr/bin" "$stage/usr/share/levrado"
cp "$mark_check" "$build/levrado_mark_check"
printf '%s\n' /usr >"$build/install_prefix.txt"
listed=(/usr/bin/levrado /usr/bin/levrado-pruefen /usr/bin/levrado-netztest /usr/share/levrado/duke3d.exe
        /usr/share/levrado/README.md)
cp "$ours/program" "$stage/usr/bin/levrado"
cp "$ours/program" "$stage/usr/bin/levrado-pruefen"
cp "$ours/program" "$stage/usr/bin/levrado-netztest"
cp "$ours/wrapper" "$stage/usr/share/levrado/duke3d.exe"
cp "$ours/README.md" "$stage/usr/share/levrado/README.md"
printf '%s\n' "${listed[@]}" >"$build/install_manifest.txt"
for path in "${listed[@]}"; do
  printf '%s %s %s\n' "$(stat -c %s "$stage$path")" "$(sha256sum <"$stage$path" | cut -d' ' -f1)" "$path"
done >"$build/install_sums.txt"
cp "$foreign/comment" "$stage/usr/bin/levrado"              # the user's own since
cp "$ours/stripped" "$stage/usr/bin/levrado-netztest"       # another build of a program
printf '\n# changed\n' >>"$stage/usr/share/levrado/README.md"  # still marked
status=0
DESTDIR="$stage" "$uninstall" "$build" >"$work/uninstall.log" 2>&1 || status=$?
((status != 0)) || fail "the uninstall reported success although it left files"
cmp -s "$foreign/comment" "$stage/usr/bin/levrado" || fail "the uninstall removed the user's script"
[[ -e "$stage/usr/bin/levrado-netztest" ]] || fail "the uninstall removed a program that is not the one installed"
for path in /usr/bin/levrado /usr/bin/levrado-netztest; do
  grep -qF "Left: $path " "$work/uninstall.log" || fail "the uninstall does not name $path"
done
for path in /usr/bin/levrado-pruefen /usr/share/levrado/duke3d.exe /usr/share/levrado/README.md; do
  [[ ! -e "$stage$path" ]] || fail "the uninstall left Levrado's $path"
done

if ((failed)); then
  for log in "$work"/*.log; do echo "== $log"; cat "$log"; done
  exit 1
fi
echo "the file mark counts in its place only"
