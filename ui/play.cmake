# SPDX-License-Identifier: GPL-3.0-or-later
# Play: the number pad and hover frame, keyboard play, memos, fixing and resets, the play timer,
# digit colours and the sound cues.
target_sources(tb_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/play_pad.cpp
  ${CMAKE_CURRENT_LIST_DIR}/play_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/play_memos.cpp
  ${CMAKE_CURRENT_LIST_DIR}/play_fix.cpp
  ${CMAKE_CURRENT_LIST_DIR}/play_timer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/play_colour.cpp
  ${CMAKE_CURRENT_LIST_DIR}/play_sounds.cpp
)
