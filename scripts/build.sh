#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds into ./build (Release with debug info).
#   build.sh       everything: the program, the tool, the tests and the benchmarks
#   build.sh run   the program and the tool; a build folder made here leaves the tests and the
#                  benchmarks out, as the run set-up does not install their libraries
set -euo pipefail
cd "$(dirname "$0")/.."
case ${1:-} in
  "")
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTB_BUILD_TESTS=ON -DTB_BUILD_BENCH=ON \
      >/dev/null
    cmake --build build -j"$(nproc)"
    ;;
  run)
    parts=()
    [ -f build/CMakeCache.txt ] || parts=(-DTB_BUILD_TESTS=OFF -DTB_BUILD_BENCH=OFF)
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${parts[@]}" >/dev/null
    cmake --build build -j"$(nproc)" --target tessera_board tessera_board_gen
    ;;
  *)
    echo "usage: $0 [run]" >&2
    exit 2
    ;;
esac
