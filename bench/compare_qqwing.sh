#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs tessera_board_gen and Debian's qqwing side by side, level by level, for the same number
# of puzzles, and prints the puzzles per second of each, their ratio, and the floor: the time the
# random source alone takes for as many draws as the run used. Ours run on the tool's default
# threads, and again on one (qqwing uses one).
#
#   bench/compare_qqwing.sh [count] [path to tessera_board_gen]
#
# count defaults to 200; the tool to build/app/tessera_board_gen under the repository.
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-200}
tool=${2:-build/app/tessera_board_gen}
seed=${SEED:-20240601}
command -v qqwing > /dev/null || { echo "qqwing is not installed (apt-get install qqwing)" >&2; exit 1; }
[ -x "$tool" ] || { echo "no tessera_board_gen at $tool; build first or give its path" >&2; exit 1; }

now() { date +%s.%N; }
# Wall time of one command, its output thrown away.
wall() {
  local start end
  start=$(now)
  "$@" > /dev/null
  end=$(now)
  awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}

# floor: the buffered stream the generator reads; plain: std::mt19937 called once per draw.
printf '%-5s %12s %12s %8s %12s %10s %8s %10s %8s %12s %8s %8s\n' level "ours p/s" "qqwing p/s" \
  ratio "ms/puzzle" "floor ms" "x floor" "plain ms" "x plain" "1 thread p/s" ratio "x floor"
for level in 1 2 3 4 5 6 7; do
  ours=$(wall "$tool" --level "$level" --count "$count" --seed "$seed")
  alone=$(wall "$tool" --level "$level" --count "$count" --seed "$seed" --threads 1)
  theirs=$(wall qqwing --generate "$count")
  # The draws and the floor come from a run with --stats (it makes the puzzles twice).
  stats=$("$tool" --level "$level" --count "$count" --seed "$seed" --stats 2>&1 > /dev/null)
  floor_ms=$(awk -F': ' '/^random source alone, ms per puzzle/ {print $2}' <<< "$stats")
  plain_ms=$(awk -F': ' '/^plain std::mt19937 alone, ms per puzzle/ {print $2}' <<< "$stats")
  awk -v level="$level" -v n="$count" -v ours="$ours" -v alone="$alone" -v theirs="$theirs" \
    -v floor="$floor_ms" -v plain="$plain_ms" 'BEGIN {
    ms = 1000 * ours / n
    printf "%-5s %12.1f %12.1f %8.2f %12.3f %10.3f %8.2f %10.3f %8.2f %12.1f %8.2f %8.2f\n", level,
      n / ours, n / theirs, theirs / ours, ms, floor, ms / floor, plain, ms / plain, n / alone,
      theirs / alone, 1000 * alone / n / floor
  }'
done
