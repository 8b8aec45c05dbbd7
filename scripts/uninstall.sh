#!/usr/bin/env bash
# Removes an installation made with `cmake --install BUILD_DIR`, as the build folder's
# install manifest lists it:
#   sudo scripts/uninstall.sh build-release
# Only the files listed go, and the folders of Levrado's own they leave empty
# (share/levrado/…, share/doc/levrado); folders the system shares stay. The links named
# `levrado` and the menu entries that levrado-einrichten made belong to their user and stay.
# An install staged with DESTDIR (the manifest lists the paths without it) is removed with
# the same DESTDIR.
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

removed=0
while IFS= read -r listed || [[ -n "$listed" ]]; do  # the last line has no line break
  [[ -n "$listed" ]] || continue
  file="${DESTDIR:-}$listed"
  # A file or link of the installation; a folder in its place is not ours to remove.
  if [[ -L "$file" || ( -e "$file" && ! -d "$file" ) ]]; then
    rm -f -- "$file"
    removed=$((removed + 1))
  fi
  dir="$(dirname -- "$file")"
  while [[ "$dir" == */levrado || "$dir" == */levrado/* ]]; do
    rmdir -- "$dir" 2>/dev/null || break
    dir="$(dirname -- "$dir")"
  done
done < "$manifest"
echo "Removed $removed files of the installation listed in $manifest."
