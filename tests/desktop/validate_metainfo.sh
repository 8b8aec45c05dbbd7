#!/usr/bin/env bash
# Validates AppStream metainfo offline. The component ID stays "levrado", the name of the
# program and of its desktop entry, until the project has a domain of its own for a
# reverse-DNS ID; the validator's warning about that is lowered to a note, nothing else.
set -euo pipefail
exec appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info "$@"
