#!/usr/bin/env bash
# Checks the program's own sources (common/, platform/, units/, program/; not the tests and
# benchmarks) and fails on a finding:
#   layers  an include that goes up: a wing of common/ includes only itself and the wings
#           below it (see docs/CODEMAP.md), common/ nothing of platform/ or units/, platform/
#           nothing of units/;
#   files   a question to the disk about a path or a change of it (stat, lstat, access, rename,
#           renameat2, link, unlink, symlink, mkdir, readlink, realpath, getcwd) or
#           <sys/stat.h> outside common/fs/, the file module;
#   format  a difference from the project's .clang-format.
# Usage: check-sources.sh [--layers]   (--layers: only the include lines, as every build does)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
only_layers=0
[ "${1:-}" = "--layers" ] && only_layers=1

mapfile -t sources < <(find common platform units program -name '*.cpp' -o -name '*.h' | sort)
failed=0

# The layers from the ground up; each may include itself and what its line names.
declare -A allowed=(
  [common/text]="common/text"
  [common/fs]="common/text common/fs"
  [common/config]="common/text common/fs common/config"
  [common/levels]="common/text common/fs common/levels"
  [common/maps]="common/text common/fs common/levels common/maps"
  [common/launch]="common/text common/fs common/levels common/launch"
  [common/screen]="common/text common/fs common/levels common/screen"
  [common/setup]="common/text common/fs common/levels common/launch common/setup"
  [common/netplay]="common/text common/fs common/levels common/launch common/config common/netplay"
  [platform]="common platform"
  [units]="common platform units"
  [program]="common platform units"
)
layer_of() {
  case "$1" in
    common/*/*) echo "${1%/*}" ;;
    common/*) echo "common/" ;;  # no module lives outside a wing
    *) echo "${1%%/*}" ;;
  esac
}
for file in "${sources[@]}"; do
  layer="$(layer_of "$file")"
  if [ -z "${allowed[$layer]+set}" ]; then
    echo "$file: liegt in keiner Schicht und keinem Flügel (siehe docs/CODEMAP.md)"
    failed=1
    continue
  fi
  while IFS= read -r included; do
    ok=0
    for below in ${allowed[$layer]}; do
      case "$included" in "$below"/*) ok=1 ;; esac
    done
    [ -f "$included" ] || ok=0
    if [ "$ok" = 0 ]; then
      echo "$file: bindet $included ein, das nicht unter $layer liegt"
      failed=1
    fi
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"((common|platform|units|program)\/[^"]*)".*/\1/p' "$file")
done

if [ "$only_layers" = 0 ]; then
  # Calls of the system's file functions, not members (".stat(", "->link(") and not our own
  # functions whose names end alike; comments are left out.
  calls='(^|[^[:alnum:]_.>])(::)?(stat|lstat|access|rename|renameat2|link|unlink|symlink|mkdir|readlink|realpath|getcwd)[[:space:]]*\('
  for file in "${sources[@]}"; do
    case "$file" in common/fs/*) continue ;; esac
    found="$(sed -E 's://.*$::' "$file" | grep -nE "$calls|#[[:space:]]*include[[:space:]]*<sys/stat\.h>" || true)"
    if [ -n "$found" ]; then
      while IFS= read -r line; do
        echo "$file:${line%%:*}: fragt die Platte oder ändert sie am Dateimodul (common/fs/) vorbei: ${line#*:}"
      done <<<"$found"
      failed=1
    fi
  done

  if ! clang-format --dry-run --Werror "${sources[@]}" 2>&1; then
    echo "Formatierung weicht von .clang-format ab (clang-format -i auf die genannten Dateien)"
    failed=1
  fi
fi

if [ "$failed" != 0 ]; then
  echo "check-sources: Befunde, siehe oben" >&2
  exit 1
fi
