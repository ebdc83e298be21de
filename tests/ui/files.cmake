# SPDX-License-Identifier: GPL-3.0-or-later
tb_ui_test(ui_files_tests
  ${CMAKE_CURRENT_LIST_DIR}/files_save_open_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/files_quick_save_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/files_close_in_step_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/files_settings_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/files_notice_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/options_panel_test.cpp)
