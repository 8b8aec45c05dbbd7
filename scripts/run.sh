#!/usr/bin/env bash
# Sets everything up and runs Levrado.
#   scripts/run.sh [GAME_DIR]
# With a game directory, Levrado is installed into it and started there (its own directory
# is the game directory). Without one, it runs in a demo game directory with sample levels
# and stand-ins for the game's programs, kept between runs. Without a display, it runs on a
# virtual display and saves a screenshot of the main window.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
game="${1:-}"
if [[ -n "$game" && ! -d "$game" ]]; then
  echo "No such game directory: $game" >&2
  exit 1
fi

"$root/scripts/setup.sh" run
# The game-directory layout in a build folder of its own (the README's other commands use
# other folders), with every layout setting given, whatever an earlier run left there.
build="$root/build-game"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DLEVRADO_TESTS=OFF -DLEVRADO_GAME_DIR_LAYOUT=ON \
  -DLEVRADO_DEBIAN_PACKAGE=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

if [[ -z "$game" ]]; then
  # Kept from run to run: levels made or changed there stay. Demo files that are missing are
  # put back; none that is there is replaced.
  game="$build/demo-game"
  mkdir -p "$game"
  cp -r -n "$root/demo/." "$game/"
  echo "Demo game directory: $game"
fi
game="$(cd "$game" && pwd)"
cmake --install "$build" --prefix "$game" >/dev/null
cd "$game"

if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec ./levrado
fi
shot="$build/levrado-main-window.png"
echo "No display: running Levrado on a virtual display for a screenshot."
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  ./levrado & pid=$!
  sleep 3
  import -window root "$0"
  kill $pid' "$shot"
echo "Screenshot of the main window: $shot"
