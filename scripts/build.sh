#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds into ./build (Release with debug info).
#   build.sh [-DOPTION=VALUE...]       everything: the program, the tool, the tests and the
#                                      benchmarks
#   build.sh run [-DOPTION=VALUE...]   the program and the tool; a build folder made here leaves
#                                      the tests and the benchmarks out, as the run set-up does not
#                                      install their libraries
# The options go to the configure step (scripts/test.sh builds with -DTB_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
mode=all
if [ "${1:-}" = run ]; then
  mode=run
  shift
fi
for option in "$@"; do
  case $option in
    -D*) ;;
    *)
      echo "usage: $0 [run] [-DOPTION=VALUE...]" >&2
      exit 2
      ;;
  esac
done
case $mode in
  all)
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTB_BUILD_TESTS=ON -DTB_BUILD_BENCH=ON \
      "$@" >/dev/null
    cmake --build build -j"$(nproc)"
    ;;
  run)
    parts=()
    [ -f build/CMakeCache.txt ] || parts=(-DTB_BUILD_TESTS=OFF -DTB_BUILD_BENCH=OFF)
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${parts[@]}" "$@" >/dev/null
    cmake --build build -j"$(nproc)" --target tessera_board tessera_board_gen
    ;;
esac
