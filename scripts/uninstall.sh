#!/usr/bin/env bash
# Removes an installation made with `cmake --install BUILD_DIR`, as the build folder's
# install manifest lists it (run it as root, for example with sudo, where root installed):
#   scripts/uninstall.sh build-release
# Only files listed there that lie below the prefix they were installed to go: each path is
# resolved (with DESTDIR where given), and one that leaves the prefix, textually (a "..") or
# through a linked folder, is refused and named. The folders it leaves empty go too where
# they are Levrado's own (share/levrado/…, share/doc/levrado); folders the system shares stay.
# A listed file goes only while it is still the one installed (its size and SHA-256 as the
# install recorded them in install_sums.txt) or a text file with Levrado's mark in its place
# (as the build folder's levrado_mark_check tells); anything else, a user's own file put
# there since, is left and named. The links named `levrado`, the wrappers and the menu
# entries that levrado-einrichten made belong to their user and stay. An install staged with DESTDIR (the manifest lists the paths
# without it) is removed with the same DESTDIR.
set -euo pipefail
build="${1:-}"
if [[ -z "$build" ]]; then
  echo "Usage: $0 BUILD_DIR   (the build folder that was installed, e.g. build-release)" >&2
  exit 2
fi
manifest="$build/install_manifest.txt"
if [[ ! -f "$manifest" ]]; then
  echo "$manifest does not exist: nothing was installed from $build (or it was removed already)." >&2
  exit 1
fi
# The prefix of the last install from this folder, as the install wrote it down.
if [[ -s "$build/install_prefix.txt" ]]; then
  prefix="$(cat -- "$build/install_prefix.txt")"
else
  prefix="$(sed -n 's/^CMAKE_INSTALL_PREFIX:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)"
fi
if [[ "$prefix" != /* ]]; then
  echo "The install prefix of $build is unknown: nothing removed." >&2
  exit 1
fi
prefix="${prefix%/}"
if ! top="$(realpath -e -- "${DESTDIR:-}${prefix:-/}")"; then
  echo "The install prefix ${DESTDIR:-}${prefix:-/} does not exist: nothing removed." >&2
  exit 1
fi
top="${top%/}"
below_top() { [[ "$1" == "$top"/* ]]; }

# The size and SHA-256 of each file as installed, by its listed path.
declare -A installed_sum=()
if [[ -f "$build/install_sums.txt" ]]; then
  while IFS=' ' read -r size sum path; do
    [[ -n "$path" ]] && installed_sum["$path"]="$size $sum"
  done < "$build/install_sums.txt"
fi
still_installed() {  # LISTED FILE
  [[ -n "${installed_sum["$1"]:-}" && -f "$2" && ! -L "$2" ]] || return 1
  local size sum
  size="$(stat -c %s -- "$2")" && sum="$(sha256sum <"$2")" || return 1
  [[ "$size ${sum%% *}" == "${installed_sum["$1"]}" ]]
}
mark_check="$build/levrado_mark_check"
marked_text() {  # FILE
  [[ -x "$mark_check" && -f "$1" && ! -L "$1" ]] || return 1
  local mark
  mark="$("$mark_check" "$1" 2>/dev/null)" && [[ "$mark" == "text "* ]]
}

removed=0
refused=0
left=0
refuse() { echo "Refused: $1 ($2); left alone." >&2; refused=$((refused + 1)); }
while IFS= read -r listed || [[ -n "$listed" ]]; do  # the last line has no line break
  [[ -n "$listed" ]] || continue
  case "/$listed/" in
    */../* | */./*) refuse "$listed" "its path holds . or .."; continue ;;
  esac
  if [[ "$listed" != "$prefix"/* ]]; then
    refuse "$listed" "not below the install prefix $prefix"
    continue
  fi
  file="${DESTDIR:-}$listed"
  # The folder it lies in, links resolved: it must still be below the prefix.
  dir="$(realpath -e -- "$(dirname -- "$file")" 2>/dev/null)" || continue  # gone already
  if [[ "$dir" != "$top" ]] && ! below_top "$dir"; then
    refuse "$listed" "its folder leads to $dir, outside the install prefix"
    continue
  fi
  file="$dir/$(basename -- "$file")"
  # A file of the installation; a folder in its place is not ours to remove, nor is a file
  # that is no longer the one installed, unless it is a text file of Levrado's.
  if [[ -L "$file" || ( -e "$file" && ! -d "$file" ) ]]; then
    if still_installed "$listed" "$file" || marked_text "$file"; then
      rm -f -- "$file"
      removed=$((removed + 1))
    else
      echo "Left: $listed (not the file installed, and no text file with Levrado's mark); left alone." >&2
      left=$((left + 1))
    fi
  fi
  while below_top "$dir" && [[ "$dir" == */levrado || "$dir" == */levrado/* ]]; do
    rmdir -- "$dir" 2>/dev/null || break
    dir="$(dirname -- "$dir")"
  done
done < "$manifest"
echo "Removed $removed files of the installation listed in $manifest."
if ((left)); then
  echo "Left $left files that changed since the install (see above): remove them yourself if they are no longer needed." >&2
fi
if ((refused)); then
  echo "Refused $refused entries of the manifest that lead outside $prefix (see above)." >&2
fi
if ((left || refused)); then
  exit 1
fi
