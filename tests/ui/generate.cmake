# SPDX-License-Identifier: GPL-3.0-or-later
tb_ui_test(ui_generate_tests
  ${CMAKE_CURRENT_LIST_DIR}/generate_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/answer_check_test.cpp)
