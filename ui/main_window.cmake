# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(tb_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/twips.h
  ${CMAKE_CURRENT_LIST_DIR}/fonts.h
  ${CMAKE_CURRENT_LIST_DIR}/fonts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/look.h
  ${CMAKE_CURRENT_LIST_DIR}/look.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_window.h
  ${CMAKE_CURRENT_LIST_DIR}/main_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/board_widgets.h
  ${CMAKE_CURRENT_LIST_DIR}/board_widgets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/panels.h
  ${CMAKE_CURRENT_LIST_DIR}/panels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup.cpp
)
target_sources(tb_ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/notice_glue.cpp)
