#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Lists the source files tracked by git that do not begin with the licence line, and fails if
# there are any:
#   licence_headers.sh SOURCE_DIR
# Source files are those of C and C++, CMake, shell and Python, and any other file that starts
# with "#!". The line is the first one, or the second after a "#!" line:
#   // SPDX-License-Identifier: GPL-3.0-or-later     in C and C++
#   # SPDX-License-Identifier: GPL-3.0-or-later      in the others
# Exits 77 (skipped) without git or outside a git work tree.
set -euo pipefail
src=${1:?usage: licence_headers.sh SOURCE_DIR}
command -v git >/dev/null || { echo "SKIPPED: git is not installed"; exit 77; }
# The work tree may belong to another user than the one running the tests (a CI container).
git_src() { git -c safe.directory='*' -C "$src" "$@"; }
git_src rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
  { echo "SKIPPED: $src is not a git work tree"; exit 77; }

licence="SPDX-License-Identifier: GPL-3.0-or-later"
checked=0
lacking=()
while IFS= read -r -d '' file; do
  path=$src/$file
  [ -f "$path" ] || continue # deleted in the work tree, not yet in the index
  case $file in
    *.c | *.cc | *.cpp | *.h | *.hpp) comment='//' ;;
    *.cmake | CMakeLists.txt | */CMakeLists.txt | *.sh | *.py) comment='#' ;;
    *) [ "$(head -c 2 "$path")" = '#!' ] || continue; comment='#' ;;
  esac
  checked=$((checked + 1))
  line=$(head -n 1 "$path")
  [[ $line != '#!'* ]] || line=$(sed -n 2p "$path")
  [ "$line" = "$comment $licence" ] || lacking+=("$file")
done < <(git_src ls-files -z)

if [ ${#lacking[@]} -gt 0 ]; then
  echo "FAIL: ${#lacking[@]} of $checked source files do not begin with \"$licence\":" >&2
  printf '  %s\n' "${lacking[@]}" >&2
  exit 1
fi
echo "$checked source files, each with \"$licence\" at the top"
