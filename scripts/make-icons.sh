#!/usr/bin/env bash
# Renders the program's icon (resources/icons/levrado.svg) into the PNG sizes that the
# desktop's icon theme and the windows use. The PNGs are committed, so that building needs
# no SVG renderer; run this after changing the SVG. Needs rsvg-convert (Debian: librsvg2-bin).
set -euo pipefail
icons="$(cd "$(dirname "${BASH_SOURCE[0]}")/../resources/icons" && pwd)"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" "$icons/levrado.svg" --output "$icons/levrado-$size.png"
done
