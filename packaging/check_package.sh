#!/usr/bin/env bash
# Package checks run by CTest.
#   check_package.sh contents BUILD_DIR OUT_DIR PATH...
#     builds the .deb into OUT_DIR, checks its files, control fields and desktop entry, and
#     unpacks it into OUT_DIR/root.
#   check_package.sh installed-run OUT_DIR BIN_DIR
#     runs the unpacked program from a read-only BIN_DIR (as installed) and checks that its files
#     go to the user's data folder. Exits 77 (skipped) where no private mount can be made.
set -euo pipefail

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

contents() {
  local build=$1 out=$2
  shift 2
  rm -rf "$out"
  mkdir -p "$out"
  cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 ||
    { cat "$out/cpack.log" >&2; fail "cpack"; }
  local debs=("$out"/*.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb in $out"
  local deb=${debs[0]}
  echo "package: $(basename "$deb")"

  local listing
  listing=$(dpkg-deb -c "$deb")
  for path in "$@"; do
    grep -qE "^-\S+ .* \./$path\$" <<<"$listing" || fail "$path missing from the package"
  done
  # The programs can be started; nothing lands outside /usr.
  for path in "$@"; do
    case $path in usr/games/* | usr/bin/*) grep -qE "^-rwxr-xr-x .* \./$path\$" <<<"$listing" ||
      fail "$path is not executable" ;;
    esac
  done
  if grep -vE " \./(usr/.*)?\$" <<<"$listing"; then fail "files outside /usr"; fi

  [ "$(dpkg-deb -f "$deb" Package)" = tessera-board ] || fail "package name"
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  for need in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6multimedia6 \
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good fonts-ipafont-gothic qt6-translations-l10n; do
    grep -qE "(^|, )$need( |,|\$)" <<<"$depends" || fail "Depends lacks $need"
  done

  dpkg-deb -x "$deb" "$out/root"
  local board
  board=$(find "$out/root" -path '*/share/tessera_board/tessera_board.dat')
  [ "$(cat "$board")" = "$(printf '%081d\r\n%s' 0 "$(printf 'f%.0s' {1..81})")" ] ||
    fail "the shipped board is not the empty board"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$(find "$out/root" -name "*.desktop")" ||
      fail "desktop entry"
  else
    echo "desktop-file-validate not installed; entry not validated"
  fi
}

installed_run() {
  local out=$1
  local bin=$out/root/$2
  [ -x "$bin/tessera_board" ] || fail "no unpacked program in $bin"
  unshare -m true 2>/dev/null || { echo "no private mounts here"; exit 77; }
  # Global: the exit trap runs after this function has returned.
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  mkdir -p "$tmp/home" "$tmp/runtime"
  chmod 700 "$tmp/runtime"
  local before
  before=$(ls -A "$bin")
  # The program runs in a mount namespace of its own where its folder is read-only.
  env -u XDG_DATA_HOME HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime" \
    QT_QPA_PLATFORM=offscreen TESSERA_BOARD_REPORT_SHOWN=1 TESSERA_BOARD_ANSWERS=no \
    unshare -m bash -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && exec "$1/tessera_board"' \
    _ "$bin" 2>"$tmp/stderr" &
  local pid=$!
  for _ in $(seq 200); do
    grep -q "tessera_board: shown" "$tmp/stderr" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  grep -q "tessera_board: shown" "$tmp/stderr" || { kill -KILL "$pid" 2>/dev/null; cat "$tmp/stderr" >&2; fail "the window was not shown"; }
  # Closing as at a system shutdown writes the settings.
  kill -TERM "$pid"
  wait "$pid" || true
  local data=$tmp/home/.local/share/tessera_board
  for f in AppData.dat tessera_board.dat sound1.mp3 sound2.mp3; do
    [ -f "$data/$f" ] || { ls -la "$data" >&2 || true; cat "$tmp/stderr" >&2; fail "$f not in the user's data folder"; }
  done
  cmp -s "$data/sound1.mp3" "$out/root/usr/share/tessera_board/sound1.mp3" || fail "sound1.mp3 differs"
  [ "$(stat -c %a "$data")" = 700 ] || fail "the user's data folder is not private"
  [ "$(ls -A "$bin")" = "$before" ] || fail "files written beside the installed program"
  if grep -q "tessera_board: " <(grep -v "shown" "$tmp/stderr"); then
    cat "$tmp/stderr" >&2
    fail "a message was shown"
  fi
  echo "data folder: $(ls "$data" | tr '\n' ' ')"
}

case ${1:-} in
  contents) shift; contents "$@" ;;
  installed-run) shift; installed_run "$@" ;;
  *) echo "usage: $0 contents BUILD_DIR OUT_DIR PATH... | installed-run OUT_DIR BIN_DIR" >&2; exit 2 ;;
esac
