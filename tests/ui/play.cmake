# SPDX-License-Identifier: GPL-3.0-or-later
tb_ui_test(ui_play_tests
  ${CMAKE_CURRENT_LIST_DIR}/play_pad_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/play_memos_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/play_fix_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/play_timer_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/play_colour_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/play_sound_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/play_keys_test.cpp)
