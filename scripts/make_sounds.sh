#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the program's two sound cues in the given folder:
#   sound1.mp3  a short bright chime for a solved board (about 1 s)
#   sound2.mp3  a very short soft tick for hovering over a cell (about 60 ms)
# Everything is synthesised, so the files are the same on every machine.
set -euo pipefail
out=${1:?usage: make_sounds.sh OUTPUT_FOLDER}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rate=44100

# One bell-like note: a sine with a quieter partial an octave up, a short attack and a long,
# falling tail. $1 file, $2 frequency (Hz), $3 length (s), $4 delay before it (s).
note() {
  local partial
  partial=$(awk -v f="$2" 'BEGIN { printf "%.1f", f * 2 }')
  sox -n -r $rate -c 1 "$work/a.wav" synth "$3" sine "$2" fade l 0.003 "$3" "$3"
  sox -n -r $rate -c 1 "$work/b.wav" synth "$3" sine "$partial" fade l 0.002 "$3" "$3" gain -9
  sox -m "$work/a.wav" "$work/b.wav" "$1" pad "$4" 0
}

# Chime: C6, E6, G6 and C7 rising in quick steps and ringing together.
note "$work/n1.wav" 1046.5 0.80 0.00
note "$work/n2.wav" 1318.5 0.75 0.07
note "$work/n3.wav" 1568.0 0.70 0.14
note "$work/n4.wav" 2093.0 0.80 0.21
sox -m "$work/n1.wav" "$work/n2.wav" "$work/n3.wav" "$work/n4.wav" "$work/chime.wav" \
  trim 0 1.0 fade t 0 1.0 0.05 gain -n -3

# Tick: a soft, quickly fading high sine, low in level so that sweeping across cells stays gentle.
sox -n -r $rate -c 1 "$work/tick.wav" synth 0.06 sine 1800 fade l 0.001 0.06 0.055 gain -n -14

encode() {
  lame --quiet --noreplaygain -m m -b "$3" --resample 44.1 "$1" "$work/out.mp3"
  mv -f "$work/out.mp3" "$2"
}
encode "$work/chime.wav" "$out/sound1.mp3" 64
encode "$work/tick.wav" "$out/sound2.mp3" 48
