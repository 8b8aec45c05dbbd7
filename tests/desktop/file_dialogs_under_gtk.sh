#!/usr/bin/env bash
# Runs the file dialog tests ($1) on a virtual X display under GNOME's GTK platform theme
# (Debian: qt6-gtk-platformtheme), with a home and a temporary folder of their own, then
# checks that the program left no file in the home (caches aside) and nothing in the
# temporary folder. The environment is set for that child only.
set -euo pipefail
program="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/tmp" "$scratch/run"
chmod 700 "$scratch/run"
plugins="$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)"
if [[ ! -e "$plugins/platformthemes/libqgtk3.so" ]]; then
  echo "FAIL: Qt's GTK platform theme is not installed (Debian package qt6-gtk-platformtheme)"
  exit 1
fi
# GTK, loaded by the theme, keeps objects for the life of the process; they are not ours.
asan="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
xvfb-run -a -s "-screen 0 1024x768x24" \
  env -u QT_QPA_PLATFORMTHEME -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME \
  QT_QPA_PLATFORM=xcb XDG_CURRENT_DESKTOP=GNOME HOME="$scratch/home" TMPDIR="$scratch/tmp" XDG_RUNTIME_DIR="$scratch/run" \
  NO_AT_BRIDGE=1 ASAN_OPTIONS="$asan" "$program"

left="$(cd "$scratch/home" && find . -type f ! -path './.cache/*')"
if [[ -n "$left" ]]; then
  echo "FAIL: files left in the home:"; echo "$left"; exit 1
fi
left="$(cd "$scratch/tmp" && find . -mindepth 1)"
if [[ -n "$left" ]]; then
  echo "FAIL: left in the temporary folder:"; echo "$left"; exit 1
fi
echo "home and temporary folder clean"
