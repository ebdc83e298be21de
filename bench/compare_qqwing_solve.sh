#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs tessera_board_gen --solve and Debian's qqwing --solve side by side on the same puzzles,
# paired fairly, and prints:
#   - one thread against one qqwing process: puzzles per second of each and their ratio, for
#     solving with the proof of uniqueness (qqwing --solve --count-solutions) and for rating
#     with the whole ladder (qqwing --solve --stats, whose ladder has six techniques);
#   - whether the two agree on every solution;
#   - our scaling: the rate on all threads over the number of threads times the rate on one.
# Two sets of puzzles: qqwing's own (qqwing --generate: about 25 givens, one solution each) and
# the program's level 7 (52 to 68 givens). Each run reads the set --repeat times over, so that
# our runs last long enough to time; the scaling runs read it over and over until one thread
# takes about a second. Every figure is the median of several paired runs (ours and qqwing, one
# right after the other, qqwing first in every other pair; a ratio is the median of the pairs'
# ratios), since the machine's speed moves between the pairs. The load average is printed at
# the start and the end: other work on the machine lowers the all-threads figures first.
#
#   bench/compare_qqwing_solve.sh [--count N] [--repeat K] [--runs R] [--threads T] [tool]
#
# --count: puzzles of each set (default 5000; qqwing makes about 300 a second); --repeat: times
# each one-thread run reads its set (default 4); --runs: paired runs per figure (default 5);
# --threads: the threads of the scaling runs (default: all the processor runs at once; on a
# machine that others use too, the cores that are free); the tool defaults to
# build/app/tessera_board_gen under the repository.
set -euo pipefail
cd "$(dirname "$0")/.."
count=5000 repeat=4 runs=5 threads=$(nproc) tool=build/app/tessera_board_gen
# start_comparison; wall, median, rate, ratio and paired (into ours, theirs and ratios).
source bench/paired_runs.sh
options="count repeat runs threads"
start_comparison "$@"

# The lines of `file` read `times` times over.
repeated() { local file=$1 times=$2 i; for ((i = 0; i < times; ++i)); do cat "$file"; done; }

qqwing_count() { qqwing --solve --count-solutions --one-line < "$1"; }
qqwing_stats() { qqwing --solve --stats --one-line < "$1"; }

echo "tessera_board_gen --solve against qqwing $(qqwing --version | awk '{print $2}'), $threads threads," \
  "median of $runs paired runs; load average $(cut -d' ' -f1-3 /proc/loadavg)"
qqwing --generate "$count" --one-line > "$work/qqwing.txt"
"$tool" --level 7 --count "$count" --seed "$seed" > "$work/level7.txt"
givens() { awk '{ n = gsub(/[1-9]/, "", $1); print n }' "$1" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "Sets: $count puzzles of qqwing --generate (median $(givens "$work/qqwing.txt") givens)," \
  "$count of level 7 (median $(givens "$work/level7.txt") givens); each one-thread run reads its set $repeat times."
echo
echo "One thread against one qqwing process:"
printf '%-8s %-28s %12s %12s %8s %8s\n' set task "ours p/s" "qqwing p/s" ratio target
for set in qqwing level7; do
  repeated "$work/$set.txt" "$repeat" > "$work/$set.in"
  n=$((count * repeat))
  for task in solve rate; do
    ours=() theirs=() ratios=()
    for ((r = 0; r < runs; ++r)); do
      if [ "$task" = solve ]; then
        paired "$r" wall "$tool" --solve --threads 1 "$work/$set.in" -- wall qqwing_count "$work/$set.in"
      else
        paired "$r" wall "$tool" --solve --rate --threads 1 "$work/$set.in" -- wall qqwing_stats "$work/$set.in"
      fi
    done
    label="solve, prove unique"
    target=20
    if [ "$task" = rate ]; then label="rate (our 17, qqwing's 6)"; target=1.5; fi
    printf '%-8s %-28s %12s %12s %8s %8s\n' "$set" "$label" \
      "$(rate "$n" "$(echo "${ours[*]}" | median)")" "$(rate "$n" "$(echo "${theirs[*]}" | median)")" \
      "$(echo "${ratios[*]}" | median)" "$target"
  done
done

echo
echo "Solutions, ours against qqwing's:"
for set in qqwing level7; do
  "$tool" --solve --threads "$threads" "$work/$set.txt" | awk '{ print $2 }' > "$work/ours.sol"
  qqwing --solve --one-line < "$work/$set.txt" | grep -E '^[0-9]{81}$' > "$work/theirs.sol" || true
  ours_unique=$(grep -cE '^[0-9]{81}$' "$work/ours.sol" || true)
  same=$(paste -d' ' "$work/ours.sol" "$work/theirs.sol" | awk '$1 == $2' | wc -l)
  printf '  %-8s %s puzzles: %s with one solution by ours, %s solved alike\n' "$set" "$count" \
    "$ours_unique" "$same"
done

echo
echo "All $threads threads against one thread (ours; target scaling 0.8):"
printf '%-8s %-28s %12s %14s %8s\n' set task "1 thread p/s" "$threads threads p/s" scaling
for set in qqwing level7; do
  for task in solve rate; do
    # About a second on one thread, so that starting the process and its threads (some
    # milliseconds) is a small part of the run on all threads too.
    per_second=300000
    [ "$task" = rate ] && per_second=50000
    [ "$set" = level7 ] && per_second=$((per_second * 5))
    times=$(( (per_second + count - 1) / count ))
    repeated "$work/$set.txt" "$times" > "$work/big.in"
    n=$((count * times))
    args=(--solve)
    [ "$task" = rate ] && args+=(--rate)
    ours=() theirs=() ratios=()
    # Here "ours" is the run on all threads, "theirs" the run on one.
    for ((r = 0; r < runs; ++r)); do
      paired "$r" wall "$tool" "${args[@]}" --threads "$threads" "$work/big.in" \
        -- wall "$tool" "${args[@]}" --threads 1 "$work/big.in"
    done
    label="solve, prove unique"
    [ "$task" = rate ] && label="rate (whole ladder)"
    printf '%-8s %-28s %12s %14s %8s\n' "$set" "$label" \
      "$(rate "$n" "$(echo "${theirs[*]}" | median)")" "$(rate "$n" "$(echo "${ours[*]}" | median)")" \
      "$(awk -v r="$(echo "${ratios[*]}" | median)" -v t="$threads" 'BEGIN { printf "%.2f", r / t }')"
  done
done
echo
echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
