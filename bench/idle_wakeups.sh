#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Wake-ups of the program at rest: starts it on Qt's offscreen platform with an empty board, waits
# until its window shows and two seconds more, then counts over SECONDS the context switches of
# all its threads (voluntary ones from /proc/PID/task/*/status, and perf's count when perf can
# watch the process). An idle program should make none of its own.
#   bench/idle_wakeups.sh [PROGRAM [SECONDS]]      default: build/app/tessera_board, 10 s
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/app/tessera_board}
seconds=${2:-10}
[ -x "$program" ] || { echo "no program at $program (build first)" >&2; exit 2; }
program_dir=$(dirname "$program")

tmp=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

mkdir -p "$tmp/data" "$tmp/runtime"
chmod 700 "$tmp/runtime"
printf '%081d\r\n%s' 0 "$(printf 'f%.0s' {1..81})" >"$tmp/data/tessera_board.dat"
cp "$program_dir"/sound1.mp3 "$program_dir"/sound2.mp3 "$tmp/data/" 2>/dev/null || true
mkfifo "$tmp/err"
exec 3<>"$tmp/err"
env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$tmp/runtime" TESSERA_BOARD_REPORT_SHOWN=1 \
  "$program" --folder "$tmp/data" 2>&3 >/dev/null </dev/null &
pid=$!
line=""
while IFS= read -r -t 30 line <&3; do
  [ "$line" = "tessera_board: shown" ] && break
done
[ "$line" = "tessera_board: shown" ] || { echo "the window did not show" >&2; exit 1; }
sleep 2

# One line a thread: "<tid> <name> <voluntary switches>".
threads() {
  for task in /proc/"$pid"/task/*; do
    printf '%s %s %s\n' "${task##*/}" "$(tr ' ' _ <"$task/comm")" \
      "$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status")"
  done | sort
}
threads >"$tmp/before"
if command -v perf >/dev/null && perf stat -e context-switches -p "$pid" -x, -o "$tmp/perf" \
    sleep "$seconds" 2>/dev/null; then
  # "<not counted>": no thread of the process ran at all.
  perf_count=$(awk -F, '/context-switches/ { print ($1 ~ /not counted/) ? 0 : $1 }' "$tmp/perf")
else
  perf_count="(perf not available)"
  sleep "$seconds"
fi
threads >"$tmp/after"

echo "program: $program, at rest for $seconds s"
join "$tmp/before" "$tmp/after" | awk '{
  d = $5 - $3; total += d
  if (d > 0) printf "  thread %s (%s): %d voluntary switches\n", $1, $2, d
} END { printf "voluntary context switches, all threads: %d\n", total }'
echo "perf context-switches: $perf_count"
