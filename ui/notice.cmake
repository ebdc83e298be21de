# SPDX-License-Identifier: GPL-3.0-or-later
# The notice step: splash and notice windows, and the step start-up runs.
target_sources(tb_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/notice_windows.h
  ${CMAKE_CURRENT_LIST_DIR}/notice_windows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/notice_step.h
  ${CMAKE_CURRENT_LIST_DIR}/notice_step.cpp
)
