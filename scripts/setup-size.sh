#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What scripts/setup.sh would install on a fresh Debian 12 root, without installing anything:
# apt simulates each set against a made-up root holding what debootstrap's minbase variant (and
# the debian:12 container image) starts from, the required packages and apt. Reads this machine's
# package lists only (apt-get update first for current ones); prints the packages, the download
# and the installed size of each set.
#   scripts/setup-size.sh [run|test ...]   (default: run test)
set -euo pipefail
cd "$(dirname "$0")/.."
sets=("$@")
[ ${#sets[@]} -gt 0 ] || sets=(run test)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: >"$work/status"
mkdir -p "$work/cache"
apt_on_root() {
  apt-get -s -q -o Dir::State::status="$work/status" -o Dir::Cache="$work/cache" \
    -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= -o Debug::NoLocking=1 \
    -o APT::Install-Recommends=false "$@"
}
# "Inst name [old] (version archive [arch])" gives "name version".
installs() { sed -n 's/^Inst \([^ ]*\) \(\[[^]]*\] \)\?(\([^ ]*\) .*/\1 \3/p'; }

apt-cache dumpavail >"$work/available"
required=$(awk '/^Package: /{p=$2} /^Priority: required/{print p}' "$work/available" | sort -u)
# shellcheck disable=SC2086
apt_on_root install $required apt | installs >"$work/base"

# The base as installed: its stanzas, marked so.
awk -v list="$work/base" '
  BEGIN { while ((getline line < list) > 0) want[line] = 1 }
  /^Package: / { name = $2; stanza = ""; keep = 0 }
  /^Version: / { keep = ((name " " $2) in want); if (keep) delete want[name " " $2] }
  { stanza = stanza $0 "\n" }
  /^$/ { if (keep) printf "%sStatus: install ok installed\n\n", substr(stanza, 1, length(stanza) - 1); stanza = ""; keep = 0 }
' "$work/available" >"$work/status"
echo "fresh root: $(wc -l <"$work/base") packages (required and apt)"

for set in "${sets[@]}"; do
  mapfile -t packages < <(scripts/setup.sh --list "$set")
  apt_on_root install "${packages[@]}" | installs >"$work/$set"
  awk -v list="$work/$set" -v set="$set" '
    BEGIN { while ((getline line < list) > 0) { want[line] = 1; n++ } }
    /^Package: / { name = $2 }
    /^Version: / { key = name " " $2; keep = (key in want) }
    keep && /^Size: / { download += $2 }
    keep && /^Installed-Size: / { installed += $2 }
    /^$/ { if (keep) delete want[key]; keep = 0 }
    END {
      printf "%s: %d packages asked for, %d installed, %.0f MiB to download, %.0f MiB installed\n",
        set, asked, n, download / 1048576, installed / 1024
    }
  ' asked="${#packages[@]}" "$work/available"
done
