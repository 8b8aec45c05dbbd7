#!/usr/bin/env bash
# Sets everything up and runs the whole test suite: the checks of the program's own sources
# (layers, file calls outside the file module, format: scripts/check-sources.sh), a normal
# build, which builds every benchmark program as well (so that none can rot; bench/run.sh
# runs them), then a build under AddressSanitizer and UndefinedBehaviorSanitizer; last, the
# README's quick starts on a fresh copy of the tree, the Debian package checked by lintian
# (check-install.sh).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen

run_suite() {
  local dir="$1"; shift
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Debug "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 300
}

echo "== Checks of the sources: layers, file calls, format =="
"$root/scripts/check-sources.sh"
echo "== Tests =="
run_suite "$root/build" -DLEVRADO_BENCH=ON
echo "== Tests under AddressSanitizer and UndefinedBehaviorSanitizer =="
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:suppressions=$root/tests/asan.supp" \
LSAN_OPTIONS="suppressions=$root/tests/lsan.supp" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  run_suite "$root/build-asan" -DLEVRADO_SANITIZE=ON
echo "== The README's quick starts, on a fresh copy of the source tree =="
"$root/scripts/check-install.sh" "$root/build-install-check"
