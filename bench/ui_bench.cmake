# SPDX-License-Identifier: GPL-3.0-or-later
if(TB_BUILD_UI)
  add_executable(ui_generation_bench ${CMAKE_CURRENT_LIST_DIR}/ui_generation.cpp)
  target_link_libraries(ui_generation_bench PRIVATE tb_ui)
endif()
