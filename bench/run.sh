#!/usr/bin/env bash
# Builds the benchmark programs and prints Levrado's figures beside their yardsticks:
# on a real display (the one in use, else Xvfb with openbox), start-up time to the painted
# main window and peak memory against a bare Qt window and one with a line of text, started
# in turn and the ratios taken round by round; re-reading a level directory of 10,000 files against
# `find | sort -f`; a 112 MB duke3d.cfg through the multiplayer window and the network test
# against the file's size and `cp` of it; and, on the same display, the time from the main window's activation to its painted
# list for 50,000 files, and from F5 to the painted list, against `find | LC_ALL=C sort -f`,
# and the about window's CPU share animating beside standing still; and the level preview's figures (bench/map_preview.cpp),
# each beside its own yardstick; and the checker levrado-pruefen over 1,000 levels against
# `cat` of them (bench/checker.cpp).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DLEVRADO_TESTS=OFF -DLEVRADO_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target bench_startup_levrado bench_startup_bare bench_startup_text bench_reread bench_activation bench_map_preview bench_checker bench_about_cpu bench_large_config >/dev/null
export QT_QPA_PLATFORM=offscreen
runs=15

# One line of the table: what was measured, its figure, its yardstick and their ratio, the
# ratio given (line) or taken here (row).
line() { printf '%-44s %12s %12s %8s\n' "$1" "$2" "$3" "$4"; }
row() { line "$1" "$2" "$3" "$(echo "scale=2; $2 / $3" | bc)"; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# The display in use (it should have a window manager), or a virtual one of its own.
if [ -n "${DISPLAY:-}" ]; then
  display="$DISPLAY"; xvfb=""; wm=""
else
  marker="$(mktemp)"
  Xvfb -displayfd 4 -screen 0 1024x768x24 -nolisten tcp 4>"$marker" 2>/dev/null & xvfb=$!
  for _ in $(seq 100); do [ -s "$marker" ] && break; sleep 0.1; done
  display=":$(cat "$marker")"; rm -f "$marker"
  DISPLAY="$display" openbox >/dev/null 2>&1 & wm=$!
  sleep 1
fi

# Start-up on that display: Levrado, the bare window (an empty main window) and a window with
# one line of text in the main window's font started in turn, $runs rounds; the medians of
# each, and the median of the rounds' ratios (a round shares the machine's mood of the moment).
# The window with text is the floor of any window that shows text: the bare window pays no
# font configuration, font database or font engine.
work="$(mktemp -d)"
for _ in $(seq $runs); do
  l=$(cd "$work" && DISPLAY="$display" QT_QPA_PLATFORM=xcb "$build/bench/bench_startup_levrado")
  b=$(cd "$work" && DISPLAY="$display" QT_QPA_PLATFORM=xcb "$build/bench/bench_startup_bare")
  t=$(cd "$work" && DISPLAY="$display" QT_QPA_PLATFORM=xcb "$build/bench/bench_startup_text")
  echo "$l $b $t"
done > "$work/rounds"
column_median() { cut -d' ' -f"$1" "$work/rounds" | median; }
ratio_median() { awk -v a="$1" -v b="$2" '{printf "%.3f\n", $a / $b}' "$work/rounds" | median; }
lev_ms=$(column_median 1); lev_kib=$(column_median 2)
bare_ms=$(column_median 3); bare_kib=$(column_median 4)
text_ms=$(column_median 5); text_kib=$(column_median 6)
ms_ratio=$(ratio_median 1 3); kib_ratio=$(ratio_median 2 4)
text_ms_ratio=$(ratio_median 5 3); text_kib_ratio=$(ratio_median 6 4)
lev_text_ms_ratio=$(ratio_median 1 5); lev_text_kib_ratio=$(ratio_median 2 6)
rm -rf "$work"

# A 112 MB duke3d.cfg, once as one over-long line among the settings and once as many short
# lines: showing the multiplayer window and the network test, beside the file and `cp` of it.
large() {  # prints the program's figures for one shape
  local work; work="$(mktemp -d)"
  (cd "$work" && "$build/bench/bench_large_config" "$work" "$1")
  rm -rf "$work"
}
read -r cfg_kib _ long_show_ms long_show_rise long_test_ms long_test_rise long_cp_ms long_msgs long_exact \
  long_show_cpu long_test_cpu long_cp_cpu < <(large long)
read -r _ _ many_show_ms many_show_rise many_test_ms many_test_rise many_cp_ms many_msgs many_exact \
  many_show_cpu many_test_cpu many_cp_cpu < <(large many)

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

# 50,000 files, three in four listed, on a real display: the main window's activation to
# its painted list. Wall and CPU time, each against the same of `find | LC_ALL=C sort -f`.
big="$(mktemp -d)"
(cd "$big" && seq -w 1 50000 | awk '{ r = $1 % 4;
  if (r == 0) print "level" $1 ".map"; else if (r == 1) print "LEVEL" $1 ".MAP";
  else if (r == 2) print "other" $1 ".txt"; else print "Mixed" $1 ".Map" }' | xargs touch)
read -r act_ms act_cpu f5_ms f5_cpu act_listed < <(DISPLAY="$display" QT_QPA_PLATFORM=xcb "$build/bench/bench_activation" "$big" $runs)
# The about window on the same display: animating, standing still, and two bare timers.
about="$(mktemp -d)"; cp "$root"/demo/* "$about"/
read -r about_anim about_idle about_bare about_scroll about_pulse < <(DISPLAY="$display" QT_QPA_PLATFORM=xcb "$build/bench/bench_about_cpu" "$about" 20)
rm -rf "$about"
[ -n "$wm" ] && kill "$wm" "$xvfb"
read -r findbig_ms findbig_cpu < <(for _ in $(seq $runs); do
  s=$(date +%s%N)
  c=$( { TIMEFORMAT='%3U %3S'; time sh -c "find '$big' -maxdepth 1 -type f -iname '*.map' -printf '%f\n' | LC_ALL=C sort -f > /dev/null"; } 2>&1 )
  e=$(date +%s%N)
  echo "$(echo "scale=2; ($e - $s) / 1000000" | bc) $(echo "$c" | awk '{print ($1 + $2) * 1000}')"
done | sort -n | awk '{w[NR]=$1; c[NR]=$2} END {m=int((NR+1)/2); print w[m], c[m]}')
rm -rf "$big"

line "measure (median of $runs)" "Levrado" "yardstick" "ratio"
line "start-up to painted window, ms (rounds)" "$lev_ms" "$bare_ms" "$ms_ratio"
line "peak memory at that point, KiB (rounds)" "$lev_kib" "$bare_kib" "$kib_ratio"
line "  window with a line of text, ms" "$text_ms" "$bare_ms" "$text_ms_ratio"
line "  window with a line of text, KiB" "$text_kib" "$bare_kib" "$text_kib_ratio"
line "  Levrado beside it, ms" "$lev_ms" "$text_ms" "$lev_text_ms_ratio"
line "  Levrado beside it, KiB" "$lev_kib" "$text_kib" "$lev_text_kib_ratio"
row "re-read 10,000 files ($listed listed), ms" "$reread_ms" "$find_ms"
row "activation to painted list, 50,000 files ($act_listed listed), wall ms" "$act_ms" "$findbig_ms"
row "the same, CPU ms" "$act_cpu" "$findbig_cpu"
row "F5 to painted list, 50,000 files, wall ms" "$f5_ms" "$findbig_ms"
row "the same, CPU ms" "$f5_cpu" "$findbig_cpu"
printf '%-44s %12s %12s\n' "about window, CPU % of a core (20 s each)" "animating" "still"
printf '%-44s %12s %12s\n' "  Levrado" "$about_anim" "$about_idle"
printf '%-44s %12s\n' "  two bare timers of 55 and 50 ms" "$about_bare"
printf '%-44s %12s %12s\n' "  mean step, ms (designed 55 and 50)" "$about_scroll" "$about_pulse"
line "112 MB duke3d.cfg, one long line" "" "file / cp" ""
row "  showing the window, rise of peak, KiB" "$long_show_rise" "$cfg_kib"
row "  network test, rise of peak, KiB" "$long_test_rise" "$cfg_kib"
row "  showing the window, ms" "$long_show_ms" "$long_cp_ms"
row "  network test, ms (exact: $long_exact, boxes: $long_msgs)" "$long_test_ms" "$long_cp_ms"
row "  showing the window, CPU ms" "$long_show_cpu" "$long_cp_cpu"
row "  network test, CPU ms" "$long_test_cpu" "$long_cp_cpu"
line "112 MB duke3d.cfg, many short lines" "" "file / cp" ""
row "  showing the window, rise of peak, KiB" "$many_show_rise" "$cfg_kib"
row "  network test, rise of peak, KiB" "$many_test_rise" "$cfg_kib"
row "  showing the window, ms" "$many_show_ms" "$many_cp_ms"
row "  network test, ms (exact: $many_exact, boxes: $many_msgs)" "$many_test_ms" "$many_cp_ms"
row "  showing the window, CPU ms" "$many_show_cpu" "$many_cp_cpu"
row "  network test, CPU ms" "$many_test_cpu" "$many_cp_cpu"
"$build/bench/bench_map_preview"
"$build/bench/bench_checker"
