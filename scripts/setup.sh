#!/usr/bin/env bash
# Installs the Debian packages that are missing from a package list:
#   scripts/setup.sh run      what building and running Levrado needs (scripts/packages-run.txt)
#   scripts/setup.sh package  that, and what building the Debian package needs
#                             (scripts/packages-package.txt)
#   scripts/setup.sh          everything, the tests' tools too (scripts/packages.txt)
# Nothing is installed, and apt-get is not asked, when everything is there.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
lists=("$here/packages.txt")
[[ "${1:-}" == run ]] && lists=("$here/packages-run.txt")
[[ "${1:-}" == package ]] && lists=("$here/packages-run.txt" "$here/packages-package.txt")

missing=()
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done < <(cat -- "${lists[@]}")
((${#missing[@]})) || exit 0

echo "Installing the Debian packages: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "Installing packages needs root, and sudo is not installed. Either run this command as root"
    echo "(for instance: su -c '$0 ${1:-}'), or install sudo first, or install the packages above"
    echo "yourself (apt-get install ...)."
    exit 1
  fi
  sudo=(sudo)
fi
# A failing package source (an old CD-ROM entry, no network) need not stop the installation
# when the package lists already know the packages: say why, and go on.
if ! update_log="$("${sudo[@]}" apt-get update -qq 2>&1)"; then
  echo "apt-get update failed; going on with the package lists as they are:"
  echo "$update_log" | sed 's/^/  /'
fi
if ! DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
  echo "Could not install: ${missing[*]}"
  exit 1
fi
