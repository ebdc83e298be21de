# SPDX-License-Identifier: GPL-3.0-or-later
# Puts an empty-board quick-save file at OUTPUT unless one is there; never overwrites.
if(NOT EXISTS "${OUTPUT}")
  string(REPEAT "0" 81 digits)
  string(REPEAT "f" 81 fixed)
  string(ASCII 13 10 crlf)
  file(WRITE "${OUTPUT}" "${digits}${crlf}${fixed}")
endif()
