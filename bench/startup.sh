#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up time (launch to the main window shown, no notice server) and memory at rest (VmRSS two
# seconds after the window shows), over several runs, under Xvfb (the real X11 platform) and on
# Qt's offscreen platform.
#   bench/startup.sh [PROGRAM [RUNS]]      default: build/app/tessera_board, 5 runs
#   TB_PLATFORMS="xcb offscreen"           the platforms to measure (xcb needs Xvfb)
# Each run starts from a fresh data folder holding the empty board and the sounds, as a first run
# after installing does. The program reports the moment it shows its window on standard error
# when TESSERA_BOARD_REPORT_SHOWN is set.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/app/tessera_board}
runs=${2:-5}
platforms=${TB_PLATFORMS:-xcb offscreen}
[ -x "$program" ] || { echo "no program at $program (build first)" >&2; exit 2; }
program_dir=$(dirname "$program")

tmp=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# Sets display and xvfb_pid.
start_xvfb() {
  command -v Xvfb >/dev/null || return 1
  Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$tmp/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$tmp/display" ] && break
    sleep 0.05
  done
  [ -s "$tmp/display" ] || return 1
  display=":$(cat "$tmp/display")"
}

# One run: prints "<milliseconds to shown> <VmRSS KiB at rest>".
one_run() {
  local platform=$1 display=$2 n=$3
  local dir=$tmp/$platform-$n
  mkdir -p "$dir/data" "$dir/runtime"
  chmod 700 "$dir/runtime"
  printf '%081d\r\n%s' 0 "$(printf 'f%.0s' {1..81})" >"$dir/data/tessera_board.dat"
  cp "$program_dir"/sound1.mp3 "$program_dir"/sound2.mp3 "$dir/data/" 2>/dev/null || true
  mkfifo "$dir/err"
  exec 3<>"$dir/err"
  local t0 t1 pid line rss
  t0=$EPOCHREALTIME
  env QT_QPA_PLATFORM="$platform" DISPLAY="$display" XDG_RUNTIME_DIR="$dir/runtime" \
    TESSERA_BOARD_REPORT_SHOWN=1 "$program" --folder "$dir/data" 2>&3 >/dev/null </dev/null &
  pid=$!
  while IFS= read -r -t 30 line <&3; do
    [ "$line" = "tessera_board: shown" ] && break
  done
  t1=$EPOCHREALTIME
  [ "${line:-}" = "tessera_board: shown" ] || { kill -KILL "$pid"; echo "run $n: no window" >&2; return 1; }
  sleep 2
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
  kill -TERM "$pid"
  wait "$pid" || true
  exec 3>&-
  awk -v a="$t0" -v b="$t1" -v r="$rss" 'BEGIN { printf "%.1f %d\n", (b - a) * 1000, r }'
}

summary() {
  # stdin: one value a line; prints median, min, max.
  sort -n | awk '{ v[NR] = $1 } END {
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "median %.1f  min %.1f  max %.1f", m, v[1], v[NR] }'
}

echo "program: $program ($runs runs a platform)"
for platform in $platforms; do
  display=""
  if [ "$platform" = xcb ]; then
    start_xvfb || { echo "xcb: Xvfb not available, skipped"; continue; }
  fi
  : >"$tmp/results"
  for n in $(seq "$runs"); do one_run "$platform" "$display" "$n" >>"$tmp/results"; done
  echo "$platform: start-up to window shown (ms): $(cut -d' ' -f1 "$tmp/results" | summary)"
  echo "$platform: memory at rest, VmRSS (MiB):   $(awk '{ print $2 / 1024 }' "$tmp/results" | summary)"
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
done
