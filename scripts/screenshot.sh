#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes docs/screenshot.png headless: the main window with a generated puzzle and some memos.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
build/app/tessera_board_screenshot docs/screenshot.png
