#!/usr/bin/env bash
# Follows the README's quick starts on a fresh copy of the source tree, in the order a new user
# takes them: the demo, the DOS game's directory, the port's wrappers, the desktop install, the
# Debian package, the uninstall. Every install into the system goes into a staging folder
# (DESTDIR) instead, "~" is a home of the check's own, nothing needs root, and nothing is
# installed on this machine. Checks that the README says what a new user meets first (the
# first build's time, the DOS names' 8.3 rule), that each command does what the README says,
# that every file Levrado installs carries its file mark, that a stopped install names the file
# on a German line of its own, that a game directory's own files (a README.md among them)
# survive every install and uninstall, and the package with lintian.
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
# Runs a command of the README as it stands there, in the source copy, "~" being the check's
# own home.
readme_run() {
  readme_has "$1"
  step "$1"
  (cd "$src" && export HOME="$home" && eval "$1")
}
# The files Levrado installs into a game directory, and how to tell they are Levrado's.
game_dir_files=(levrado levrado-pruefen levrado-netztest levrado-LIESMICH.md)
# The mark counts in its place only, as the helper built with the project tells (the run
# command's build folder has it once the first quick start ran).
mark_check="$src/build-game/levrado_mark_check"
has_mark() { "$mark_check" "$1" >/dev/null 2>&1; }
# A game directory as a player has one: the game's own files, a README.md among them, whose
# checksums must stay as they are.
make_game_dir() {
  local dir="$1"; shift
  mkdir -p "$dir"
  printf '# The game directory\nNotes of the player, not Levrado\x27s.\n' >"$dir/README.md"
  printf 'MZ\x90\x00' >"$dir/DUKE3D.EXE"
  printf 'level\n' >"$dir/MYMAP.MAP"
  local name
  for name in "$@"; do printf 'the player\x27s own %s\n' "$name" >"$dir/$name"; done
  (cd "$dir" && sha256sum -- * >"$dir.sums")
}
# A stopped install: its German line names the file on a line of its own, and no call stack
# follows CMake's error ($1: the output, $2: the file, $3: which install).
stop_reads_well() {
  grep -qxF "Die Installation hält an, bevor sie etwas schreibt: $2 ist nicht von Levrado und wird nicht überschrieben. Benennen Sie es um oder verschieben Sie es, und installieren Sie dann noch einmal." "$1" ||
    fail "$3: the stopped install names the file on no German line of its own: $(tail -8 "$1")"
  ! grep -q "Call Stack" "$1" || fail "$3: the stopped install prints a call stack: $(cat "$1")"
}
game_files_intact() {
  (cd "$1" && sha256sum --quiet -c "$1.sums") >/dev/null 2>&1 || fail "$2: the game directory's own files changed"
}

# What a new user needs to know before the first command: how long the first build takes, that
# each layout builds again, the DOS names' 8.3 rule with DOSBox's package, and where the manual
# pages are for the game-directory layout (pages that are there).
readme_says() { tr -s '\n ' '  ' <"$readme" | grep -qF "$1" || fail "the README does not say: $1"; }
readme_says "takes a while: about 12 minutes on a small machine with 2 cores"
readme_says "Each install layout below (the game directory, the desktop program, the Debian package) builds"
readme_says "run in DOSBox (the Debian package \`dosbox\`"
readme_says "DOS knows only 8.3 names: a level that the game or BUILD is to open needs a name of at most eight"
man_pages="$(grep -o 'man -l [^`]*' "$readme" | sed 's/^man -l //' | sort -u)"
[[ -n "$man_pages" ]] || fail "the README does not say how to read the manual pages from the source tree"
for page in $man_pages; do
  [[ -s "$root/$page" ]] || fail "the README names the manual page $page, which the source tree does not hold"
done

# A fresh copy: the files git knows or would add, without any build folder.
home="$work/home"
rm -rf "$work"
mkdir -p "$src" "$stage" "$home"
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [[ -e "$f" || -L "$f" ]] && printf '%s\0' "$f"; done |
  tar --null -T - -cf -) | tar -xf - -C "$src"
# The compiler cache, where there is one, shared with the source tree's own builds.
if command -v ccache >/dev/null && [[ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ]]; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR="$src"
fi

# 1. Try it: the run command without a game directory and without a display: the
#    game-directory layout in the demo directory, and a screenshot of the main window.
readme_has "scripts/run.sh [GAME_DIR]"
readme_has "scripts/run.sh"
step "scripts/run.sh (no display)"
(cd "$src" && env -u DISPLAY -u WAYLAND_DISPLAY scripts/run.sh) >"$work/run.log" 2>&1 || { cat "$work/run.log"; exit 1; }
demo="$src/build-game/demo-game"
for file in "${game_dir_files[@]}"; do
  [[ -s "$demo/$file" ]] || fail "run: no $file in the demo game directory"
  has_mark "$demo/$file" || fail "run: $file in the demo game directory carries no file mark"
done
[[ -x "$demo/levrado" && -x "$demo/levrado-pruefen" ]] || fail "run: the demo's programs are not programs"
[[ -s "$src/build-game/levrado-main-window.png" ]] || fail "run: no screenshot of the main window"

# 2. I own the DOS game: Levrado installed into the game directory beside the game's files,
#    which stay as they are; the removal advice removes Levrado's files only.
unset DISPLAY WAYLAND_DISPLAY
game="$home/games/duke3d"
make_game_dir "$game" notes.txt
readme_run 'scripts/run.sh ~/games/duke3d' >"$work/run-game.log" 2>&1 || { cat "$work/run-game.log"; exit 1; }
for file in "${game_dir_files[@]}"; do
  has_mark "$game/$file" || fail "DOS game: $file is missing or carries no file mark"
done
game_files_intact "$game" "DOS game: run.sh"
step "a file not Levrado's where Levrado's goes: the install stops and names it"
blocked="$work/blocked-game"
make_game_dir "$blocked" levrado-LIESMICH.md
if (cd "$src" && scripts/run.sh "$blocked") >"$work/run-blocked.log" 2>&1; then
  fail "run.sh installed over a file that is not Levrado's"
fi
grep -q "$blocked/levrado-LIESMICH.md" "$work/run-blocked.log" || fail "the stopped install does not name the file: $(tail -5 "$work/run-blocked.log")"
stop_reads_well "$work/run-blocked.log" "$blocked/levrado-LIESMICH.md" "run.sh"
game_files_intact "$blocked" "a stopped install"
[[ ! -e "$blocked/levrado" ]] || fail "the stopped install wrote levrado first"
readme_run 'cd ~/games/duke3d && rm levrado levrado-pruefen levrado-netztest levrado-LIESMICH.md'
game_files_intact "$game" "DOS game: the removal advice"
left="$(cd "$game" && ls -A | grep -v -x -e README.md -e DUKE3D.EXE -e MYMAP.MAP -e notes.txt || true)"
[[ -z "$left" ]] || fail "DOS game: the removal left $left"

# 3. I play with EDuke32, Levrado in the game directory: the wrappers copied from the source tree.
port_home="$work/home-port"
mkdir -p "$port_home/games/duke3d"
printf '# The game directory\n' >"$port_home/games/duke3d/README.md"
printf '#!/bin/sh\n' >"$port_home/games/duke3d/eduke32" && chmod +x "$port_home/games/duke3d/eduke32"
(cd "$src" && scripts/run.sh "$port_home/games/duke3d") >"$work/run-port.log" 2>&1 || { cat "$work/run-port.log"; exit 1; }
readme_has 'cp -i ports/eduke32/* ~/games/duke3d/'
step 'cp -i ports/eduke32/* ~/games/duke3d/'
(cd "$src" && HOME="$port_home" && cp -i ports/eduke32/* ~/games/duke3d/ </dev/null)
for wrapper in "$src"/ports/eduke32/*; do
  has_mark "$port_home/games/duke3d/$(basename "$wrapper")" || fail "port: $(basename "$wrapper") missing or unmarked"
done
grep -qx '# The game directory' "$port_home/games/duke3d/README.md" || fail "port: the game's README.md changed"

# 4. Install for every user, as a desktop program, into the staging folder.
readme_run 'scripts/setup.sh run' >/dev/null
readme_run 'cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DLEVRADO_TESTS=OFF -DLEVRADO_GAME_DIR_LAYOUT=OFF -DLEVRADO_DEBIAN_PACKAGE=OFF' >/dev/null
readme_run 'cmake --build build-release -j "$(nproc)"' >/dev/null
readme_has "cmake --install build-release --prefix /usr/local"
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
  has_mark "$prefix/bin/$program" || fail "desktop install: bin/$program carries no file mark"
  [[ -s "$prefix/share/man/man6/$program.6.gz" ]] || fail "desktop install: no manual page of $program"
  [[ -s "$prefix/share/man/de/man6/$program.6.gz" ]] || fail "desktop install: no German manual page of $program"
done
for file in share/applications/levrado.desktop share/metainfo/levrado.metainfo.xml \
            share/icons/hicolor/scalable/apps/levrado.svg share/icons/hicolor/48x48/apps/levrado.png \
            share/doc/levrado/README.md share/doc/levrado/copyright share/levrado/ports/eduke32/duke3d.exe; do
  [[ -s "$prefix/$file" ]] || fail "desktop install: $file is missing"
done
for wrapper in "$prefix"/share/levrado/ports/eduke32/*; do
  has_mark "$wrapper" || fail "desktop install: the wrapper $wrapper carries no file mark"
done
grep -qx "Exec=/usr/local/bin/levrado-einrichten" "$prefix/share/applications/levrado.desktop" ||
  fail "desktop install: the menu entry does not start /usr/local/bin/levrado-einrichten"
"$prefix/bin/levrado" --version | grep -qx "Levrado 1.0" || fail "desktop install: levrado --version"
manifest="$src/build-release/install_manifest.txt"
[[ -s "$manifest" ]] || fail "desktop install: no install manifest"
manifest_sum="$(sha256sum "$manifest")"
# The port's quick start readies the directory with the installed levrado-einrichten, which
# finds the wrappers under its own prefix.
readme_has "levrado-einrichten ~/games/duke3d"
[[ -d "$prefix/share/levrado/ports/eduke32" && -x "$prefix/bin/levrado-einrichten" ]] ||
  fail "desktop install: levrado-einrichten or the wrappers it puts into a game directory are missing"

step "installs in another order: the game-directory install over levrado-einrichten's link"
make_game_dir "$work/linked-game"
ln -s "$prefix/bin/levrado" "$work/linked-game/levrado"
installed_sum="$(sha256sum <"$prefix/bin/levrado")"
(cd "$src" && scripts/run.sh "$work/linked-game") >"$work/run-linked.log" 2>&1 || { cat "$work/run-linked.log"; fail "run.sh refused the link to an installed Levrado"; }
[[ -f "$work/linked-game/levrado" && ! -L "$work/linked-game/levrado" ]] || fail "the link was not replaced by the program"
[[ "$(sha256sum <"$prefix/bin/levrado")" == "$installed_sum" ]] || fail "the install wrote through the link into the installed Levrado"
game_files_intact "$work/linked-game" "the game-directory install after levrado-einrichten"
step "a desktop install where bin/ holds another program of Levrado's name stops"
mkdir -p "$work/stage-blocked/usr/local/bin"
# A script of the user's that names Levrado's mark in a comment is still the user's.
printf '#!/bin/sh\n# mine, not the Levrado-Datei 1.0 one\necho mine\n' >"$work/stage-blocked/usr/local/bin/levrado-pruefen"
if (cd "$src" && DESTDIR="$work/stage-blocked" cmake --install build-release --prefix /usr/local) >"$work/blocked.log" 2>&1; then
  fail "the desktop install replaced a program that is not Levrado's"
fi
grep -q "usr/local/bin/levrado-pruefen" "$work/blocked.log" || fail "the stopped desktop install does not name the file"
stop_reads_well "$work/blocked.log" "$work/stage-blocked/usr/local/bin/levrado-pruefen" "desktop install"
grep -qx "echo mine" "$work/stage-blocked/usr/local/bin/levrado-pruefen" || fail "the stopped desktop install changed the file"
[[ ! -e "$work/stage-blocked/usr/local/bin/levrado" ]] || fail "the stopped desktop install wrote levrado first"

# 5. Install for every user as a Debian package, in its own build folder: first without a
#    maintainer, then with the test's contact.
readme_run 'scripts/setup.sh package' >/dev/null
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
readme_has "apt install ./levrado_1.0_amd64.deb"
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
            ./usr/share/applications/levrado.desktop ./usr/share/metainfo/levrado.metainfo.xml \
            ./usr/share/levrado/ports/eduke32/duke3d.exe; do
  grep -q " $file\$" <<<"$contents" || fail "package: no $file"
done
! grep -q " ./usr/bin/" <<<"$contents" || fail "package: programs in /usr/bin: $(grep ' ./usr/bin/' <<<"$contents")"
unpacked="$work/package-contents"
dpkg-deb -x "$deb" "$unpacked"
grep -qx "Exec=/usr/games/levrado-einrichten" "$unpacked/usr/share/applications/levrado.desktop" ||
  fail "package: the menu entry does not start /usr/games/levrado-einrichten by its full path"
for program in "$unpacked"/usr/games/*; do
  has_mark "$program" || fail "package: $program carries no file mark (stripped?)"
done
step "lintian"
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || {
  cat "$work/lintian.log"; fail "lintian"; }
grep -E "^[EW]:" "$work/lintian.log" && fail "lintian reports errors or warnings"

# 6. The uninstall, from the same checkout: nothing of the install is left, and the game
#    directories' own files are as they were.
readme_has "scripts/uninstall.sh build-release"
step "scripts/uninstall.sh build-release, staged"
(cd "$src" && DESTDIR="$stage" scripts/uninstall.sh build-release) >/dev/null
left="$(find "$stage" -mindepth 1 \( ! -type d -o -name '*levrado*' \))"
[[ -z "$left" ]] || fail "uninstall left: $left"
game_files_intact "$game" "after every install and uninstall"
game_files_intact "$work/linked-game" "after every install and uninstall"

if ((failed)); then exit 1; fi
echo "The README's quick starts run, install, package and uninstall as it says; game directories keep their own files; lintian is content."
