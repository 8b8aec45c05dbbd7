#!/usr/bin/env bash
# Builds the benchmark programs and prints Levrado's figures beside their yardsticks:
# start-up time to the painted main window and peak memory against a bare Qt window, and
# re-reading a level directory of 10,000 files against `find | sort -f`; and the level
# preview's figures (bench/map_preview.cpp), each beside its own yardstick.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DLEVRADO_TESTS=OFF -DLEVRADO_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target bench_startup_levrado bench_startup_bare bench_reread bench_map_preview >/dev/null
export QT_QPA_PLATFORM=offscreen
runs=15

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

startup() {  # prints "median_ms median_kib"
  local prog="$1" work; work="$(mktemp -d)"
  for _ in $(seq $runs); do (cd "$work" && "$prog"); done > "$work/out"
  echo "$(cut -d' ' -f1 "$work/out" | median) $(cut -d' ' -f2 "$work/out" | median)"
  rm -rf "$work"
}

read -r lev_ms lev_kib < <(startup "$build/bench/bench_startup_levrado")
read -r bare_ms bare_kib < <(startup "$build/bench/bench_startup_bare")

dir="$(mktemp -d)"
for i in $(seq -w 1 10000); do
  case $((10#$i % 4)) in
    0) : > "$dir/level$i.map" ;; 1) : > "$dir/LEVEL$i.MAP" ;; 2) : > "$dir/other$i.txt" ;; 3) : > "$dir/Mixed$i.Map" ;;
  esac
done
read -r reread_ms listed < <("$build/bench/bench_reread" "$dir")
find_ms=$(for _ in $(seq $runs); do
  s=$(date +%s%N); find "$dir" -maxdepth 1 -type f -iname '*.map' -printf '%f\n' | sort -f > /dev/null; e=$(date +%s%N)
  echo "scale=2; ($e - $s) / 1000000" | bc
done | median)
rm -rf "$dir"

printf '%-44s %12s %12s %8s\n' "measure (median of $runs)" "Levrado" "yardstick" "ratio"
printf '%-44s %12s %12s %8s\n' "start-up to painted window, ms" "$lev_ms" "$bare_ms" "$(echo "scale=2; $lev_ms / $bare_ms" | bc)"
printf '%-44s %12s %12s %8s\n' "peak memory at that point, KiB" "$lev_kib" "$bare_kib" "$(echo "scale=2; $lev_kib / $bare_kib" | bc)"
printf '%-44s %12s %12s %8s\n' "re-read 10,000 files ($listed listed), ms" "$reread_ms" "$find_ms" "$(echo "scale=2; $reread_ms / $find_ms" | bc)"
"$build/bench/bench_map_preview"
