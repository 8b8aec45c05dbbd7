#!/usr/bin/env bash
# Follows the README's commands on a fresh copy of the source tree, in the order a new user
# takes them: the run command, the desktop install, the Debian package, the uninstall. Every
# install goes into a staging folder (DESTDIR) instead of /usr/local, nothing needs root, and
# nothing is installed on this machine. Checks that each command does what the README says,
# and the package with lintian.
#   scripts/check-install.sh [WORK_DIR]     (default: build-install-check; emptied first)
# The test command (scripts/test.sh) runs it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(realpath -m "${1:-$root/build-install-check}")"
readme="$root/README.md"
src="$work/levrado"
stage="$work/stage"
failed=0
fail() { echo "FAIL: $*"; failed=1; }
step() { echo "-- $*"; }

# A command exactly as the README shows it (an indented line of a code block).
readme_has() {
  grep -Fxq "    $1" "$readme" || { echo "FAIL: the README no longer shows the command: $1"; exit 1; }
}
# Runs a command of the README as it stands there, in the source copy.
readme_run() {
  readme_has "$1"
  step "$1"
  (cd "$src" && eval "$1")
}

# A fresh copy: the files git knows or would add, without any build folder.
rm -rf "$work"
mkdir -p "$src" "$stage"
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [[ -e "$f" || -L "$f" ]] && printf '%s\0' "$f"; done |
  tar --null -T - -cf -) | tar -xf - -C "$src"
# The compiler cache, where there is one, shared with the source tree's own builds.
if command -v ccache >/dev/null && [[ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ]]; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR="$src"
fi

# 1. The run command, without a display: the game-directory layout in the demo directory,
#    and a screenshot of the main window.
readme_has "scripts/run.sh [GAME_DIR]"
step "scripts/run.sh (no display)"
(cd "$src" && env -u DISPLAY -u WAYLAND_DISPLAY scripts/run.sh) >"$work/run.log" 2>&1 || { cat "$work/run.log"; exit 1; }
for program in levrado levrado-pruefen; do
  [[ -x "$src/build-game/demo-game/$program" ]] || fail "run: no $program in the demo game directory"
done
[[ -s "$src/build-game/demo-game/README.md" ]] || fail "run: no README in the demo game directory"
[[ -s "$src/build-game/levrado-main-window.png" ]] || fail "run: no screenshot of the main window"

# 2. The desktop install, into the staging folder.
readme_run 'cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DLEVRADO_TESTS=OFF -DLEVRADO_GAME_DIR_LAYOUT=OFF -DLEVRADO_DEBIAN_PACKAGE=OFF' >/dev/null
readme_run 'cmake --build build-release -j "$(nproc)"' >/dev/null
readme_has "sudo cmake --install build-release --prefix /usr/local"
step "cmake --install build-release --prefix /usr/local, staged"
(cd "$src" && DESTDIR="$stage" cmake --install build-release --prefix /usr/local) >/dev/null
prefix="$stage/usr/local"
programs=()
for program in "$prefix"/bin/*; do programs+=("$(basename "$program")"); done
[[ " ${programs[*]} " == *" levrado "* && " ${programs[*]} " == *" levrado-einrichten "* &&
   " ${programs[*]} " == *" levrado-pruefen "* ]] ||
  fail "desktop install: the programs in bin/ are: ${programs[*]}"
for program in "${programs[@]}"; do
  [[ -x "$prefix/bin/$program" ]] || fail "desktop install: bin/$program is not a program"
  [[ -s "$prefix/share/man/man6/$program.6.gz" ]] || fail "desktop install: no manual page of $program"
  [[ -s "$prefix/share/man/de/man6/$program.6.gz" ]] || fail "desktop install: no German manual page of $program"
done
for file in share/applications/levrado.desktop share/metainfo/levrado.metainfo.xml \
            share/icons/hicolor/scalable/apps/levrado.svg share/icons/hicolor/48x48/apps/levrado.png \
            share/doc/levrado/README.md share/doc/levrado/copyright share/levrado/ports/eduke32/duke3d.exe; do
  [[ -s "$prefix/$file" ]] || fail "desktop install: $file is missing"
done
"$prefix/bin/levrado" --version | grep -qx "Levrado 1.0" || fail "desktop install: levrado --version"
manifest="$src/build-release/install_manifest.txt"
[[ -s "$manifest" ]] || fail "desktop install: no install manifest"
manifest_sum="$(sha256sum "$manifest")"

# 3. The Debian package, in its own build folder: first without a maintainer, then with the
#    test's contact.
readme_has 'export DEBFULLNAME="Your Name" DEBEMAIL="you@example.org"'
step "the package without DEBFULLNAME and DEBEMAIL stops"
if (cd "$src" && env -u DEBFULLNAME -u DEBEMAIL cmake -S . -B build-package-unnamed -DLEVRADO_TESTS=OFF \
      -DLEVRADO_DEBIAN_PACKAGE=ON) >"$work/unnamed.log" 2>&1; then
  fail "package: configured without a maintainer"
fi
grep -q "DEBFULLNAME" "$work/unnamed.log" && grep -q "DEBEMAIL" "$work/unnamed.log" ||
  fail "package: the message without a maintainer names neither DEBFULLNAME nor DEBEMAIL: $(cat "$work/unnamed.log")"
rm -rf "$src/build-package-unnamed"
export DEBFULLNAME="Levrado Test" DEBEMAIL="test@levrado.invalid"
readme_run 'cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DLEVRADO_TESTS=OFF -DLEVRADO_DEBIAN_PACKAGE=ON' >/dev/null
readme_run 'cmake --build build-package -j "$(nproc)"' >/dev/null
readme_run 'cd build-package && cpack' >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb="$src/build-package/levrado_1.0_amd64.deb"
readme_has "sudo apt install ./levrado_1.0_amd64.deb"
[[ -s "$deb" ]] || { cat "$work/cpack.log"; echo "FAIL: no package $deb"; exit 1; }
[[ "$(sha256sum "$manifest")" == "$manifest_sum" ]] || fail "package: the desktop install's manifest was changed"
step "cpack in the desktop build folder refuses"
if (cd "$src/build-release" && cpack) >"$work/cpack-release.log" 2>&1; then
  fail "cpack made a package in the desktop build folder"
fi
[[ "$(sha256sum "$manifest")" == "$manifest_sum" ]] || fail "cpack in build-release changed its manifest"

step "the package's fields and contents"
field() { dpkg-deb --field "$deb" "$1"; }
depends="$(field Depends)"
[[ "$(field Section)" == games ]] || fail "package: Section $(field Section)"
[[ "$(field Maintainer)" == "Levrado Test <test@levrado.invalid>" ]] || fail "package: Maintainer $(field Maintainer)"
[[ "$depends" =~ (^|, )libqt6widgets6( |,|$) ]] || fail "package: Depends does not name libqt6widgets6: $depends"
[[ "$depends" =~ (^|, )fonts-liberation2(,|$) ]] || fail "package: Depends does not name fonts-liberation2: $depends"
[[ "$depends" =~ (^|, )qt6-qpa-plugins(,|$) ]] || fail "package: Depends does not name qt6-qpa-plugins: $depends"
[[ "$(field Recommends)" == "qt6-translations-l10n, x11-utils | zenity | kdialog" ]] || fail "package: Recommends $(field Recommends)"
[[ "$(field Suggests)" == "dosbox, wine" ]] || fail "package: Suggests $(field Suggests)"
contents="$(dpkg-deb --contents "$deb")"
for program in "${programs[@]}"; do
  for file in "./usr/games/$program" "./usr/share/man/man6/$program.6.gz" "./usr/share/man/de/man6/$program.6.gz"; do
    grep -q " $file\$" <<<"$contents" || fail "package: no $file"
  done
done
for file in ./usr/share/doc/levrado/changelog.gz ./usr/share/doc/levrado/copyright ./usr/share/doc/levrado/README.md \
            ./usr/share/applications/levrado.desktop ./usr/share/metainfo/levrado.metainfo.xml; do
  grep -q " $file\$" <<<"$contents" || fail "package: no $file"
done
! grep -q " ./usr/bin/" <<<"$contents" || fail "package: programs in /usr/bin: $(grep ' ./usr/bin/' <<<"$contents")"
step "lintian"
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || {
  cat "$work/lintian.log"; fail "lintian"; }
grep -E "^[EW]:" "$work/lintian.log" && fail "lintian reports errors or warnings"

# 4. The uninstall, from the same checkout: nothing of the install is left.
readme_has "sudo scripts/uninstall.sh build-release"
step "scripts/uninstall.sh build-release, staged"
(cd "$src" && DESTDIR="$stage" scripts/uninstall.sh build-release) >/dev/null
left="$(find "$stage" -mindepth 1 \( ! -type d -o -name '*levrado*' \))"
[[ -z "$left" ]] || fail "uninstall left: $left"

if ((failed)); then exit 1; fi
echo "The README's commands run, install, package and uninstall as it says; lintian is content."
