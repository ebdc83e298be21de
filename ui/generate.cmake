# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(tb_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/generate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/answer_check.cpp
)
