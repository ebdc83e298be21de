#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that a command's --help and its manual page list the same options, each with the same
# value name:
#   check_man_options.sh PROGRAM MANPAGE [COMING...]
# COMING names options that the manual page already describes and PROGRAM does not have yet, such
# as "--version"; each must then be missing from --help, so that the list is emptied once it has
# come.
# From --help: every line that starts with two blanks and a dash, up to the first run of two
# blanks ("  -h, --help   ..." gives "-h, --help"; "  --folder <DIR>  ..." gives "--folder DIR").
# From the manual page: the tag line after each .TP of its OPTIONS section, with the fonts and
# escapes taken out.
set -euo pipefail
program=${1:?usage: check_man_options.sh PROGRAM MANPAGE}
manpage=${2:?usage: check_man_options.sh PROGRAM MANPAGE}
shift 2

help=$("$program" --help) || { echo "FAIL: $program --help failed" >&2; exit 1; }
from_help=$(sed -n 's/^  \(-[^ ].*\)$/\1/p' <<<"$help" | sed -e 's/   *.*$//' -e 's/<\([^>]*\)>/\1/g' |
  sort)
for coming in "$@"; do
  if grep -qxF -- "$coming" <<<"$from_help"; then
    echo "FAIL: $(basename "$program") --help lists $coming now: take it out of the options still to come" >&2
    exit 1
  fi
  from_help=$(printf '%s\n%s\n' "$from_help" "$coming" | sed '/^$/d' | sort)
done

# The arguments of a font macro, quotes respected; the one-font macros (.B, .I) join them with
# blanks, the alternating ones (.BR, .BI, ...) without.
from_man=$(awk '
  /^\.SH / { in_options = ($2 == "OPTIONS"); next }
  !in_options { next }
  /^\.TP/ { tag = 1; next }
  tag {
    tag = 0
    line = $0
    macro = ""
    if (match(line, /^\.[A-Z]+/)) {
      macro = substr(line, 2, RLENGTH - 1)
      line = substr(line, RLENGTH + 1)
    }
    n = 0; arg = ""; quoted = 0; have = 0
    for (i = 1; i <= length(line); i++) {
      c = substr(line, i, 1)
      if (c == "\"") { quoted = !quoted; have = 1; continue }
      if (c == " " && !quoted) { if (have) { args[++n] = arg; arg = ""; have = 0 } continue }
      arg = arg c; have = 1
    }
    if (have) args[++n] = arg
    joiner = (macro == "B" || macro == "I" || macro == "") ? " " : ""
    text = ""
    for (k = 1; k <= n; k++) text = text (k > 1 ? joiner : "") args[k]
    gsub(/\\f[BIRP]/, "", text)
    gsub(/\\-/, "-", text)
    gsub(/\\%/, "", text)
    print text
  }
' "$manpage" | sort)

if [ "$from_help" != "$from_man" ]; then
  echo "FAIL: the options of $(basename "$program") --help and of $(basename "$manpage") differ" >&2
  diff <(echo "$from_help") <(echo "$from_man") | sed -n 's/^</  only in --help:/p; s/^>/  only in the manual page:/p' >&2
  exit 1
fi
echo "$(basename "$program"): $(wc -l <<<"$from_help") options, the same in --help and the manual page"
