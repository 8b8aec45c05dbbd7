#!/usr/bin/env bash
# Makes the Debian package of the build folder $1 in $2 and checks its fields and contents.
set -euo pipefail
build="$1"
out="$2"
rm -rf "$out"
mkdir -p "$out"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; exit 1; }
deb="$(find "$out" -maxdepth 1 -name 'levrado_*.deb' | head -n 1)"
[[ -n "$deb" ]] || { echo "FAIL: no package made"; cat "$out/cpack.log"; exit 1; }
failed=0
fail() { echo "FAIL: $*"; failed=1; }
field() { dpkg-deb --field "$deb" "$1"; }

depends="$(field Depends)"
# From dpkg-shlibdeps: the Qt libraries the program links.
[[ "$depends" =~ (^|, )libqt6widgets6( |,|$) ]] || fail "Depends does not name libqt6widgets6: $depends"
[[ "$depends" =~ (^|, )fonts-liberation2(,|$) ]] || fail "Depends does not name fonts-liberation2: $depends"
[[ "$(field Recommends)" == "qt6-translations-l10n, x11-utils | zenity | kdialog" ]] || fail "Recommends: $(field Recommends)"
[[ "$(field Suggests)" == "dosbox, wine" ]] || fail "Suggests: $(field Suggests)"
contents="$(dpkg-deb --contents "$deb")"
for file in ./usr/bin/levrado ./usr/share/applications/levrado.desktop ./usr/share/metainfo/levrado.metainfo.xml \
            ./usr/share/doc/levrado/copyright ./usr/share/icons/hicolor/16x16/apps/levrado.png; do
  grep -q " $file\$" <<<"$contents" || fail "the package lacks $file"
done
if ((failed)); then dpkg-deb --info "$deb"; exit 1; fi
echo "$(basename "$deb"): Depends: $depends"
