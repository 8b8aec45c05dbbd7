#!/usr/bin/env bash
# The demo game directory's stand-ins ($1: the demo folder): each logs how it was started and
# hands xmessage its German text in Latin-1, the letters xmessage's standard font shows.
set -euo pipefail
demo="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/game"
cp "$demo"/*.exe "$demo/sample.bin" "$work/game/"
# An xmessage that keeps what it was given.
cat > "$work/bin/xmessage" <<'XM'
#!/bin/sh
cat > "$XMESSAGE_LOG.tmp" && mv "$XMESSAGE_LOG.tmp" "$XMESSAGE_LOG"
XM
chmod +x "$work/bin/xmessage"
failed=0
for program in "$work"/game/*.exe; do
  name="$(basename "$program")"
  log="$work/$name.shown"
  (cd "$work/game" && PATH="$work/bin:$PATH" DISPLAY=:99 XMESSAGE_LOG="$log" "./$name" MYMAP.MAP)
  for _ in $(seq 100); do [[ -e "$log" ]] && break; sleep 0.05; done
  expected="$(printf 'Platzhalter f\xfcr %s\ngestartet mit: MYMAP.MAP\nim Verzeichnis: %s\n' "$name" "$work/game")"
  if [[ "$(cat "$log" 2>/dev/null)" != "$expected" ]]; then
    echo "FAIL: $name showed:"; od -c "$log" 2>/dev/null | head -5; failed=1
  fi
  grep -q "  $name MYMAP.MAP  (in $work/game)\$" "$work/game/demo-starts.log" || { echo "FAIL: $name did not log its start"; failed=1; }
done
exit "$failed"
