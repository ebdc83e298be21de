# SPDX-License-Identifier: GPL-3.0-or-later
# Single-copy guard, window enumeration, termination signals and the beep.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TB_XCB REQUIRED IMPORTED_TARGET GLOBAL xcb xcb-ewmh)
target_sources(tb_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/instance_guard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/termination.cpp
  ${CMAKE_CURRENT_LIST_DIR}/termination.h
  ${CMAKE_CURRENT_LIST_DIR}/beep.cpp
)
target_link_libraries(tb_platform PRIVATE PkgConfig::TB_XCB)
