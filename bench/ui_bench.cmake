# SPDX-License-Identifier: GPL-3.0-or-later
if(TB_BUILD_UI)
  add_executable(ui_generation_bench ${CMAKE_CURRENT_LIST_DIR}/ui_generation.cpp)
  target_link_libraries(ui_generation_bench PRIVATE tb_ui)
endif()
if(TB_BUILD_UI)
  add_executable(event_yield_bench ${CMAKE_CURRENT_LIST_DIR}/event_yield_bench.cpp)
  target_link_libraries(event_yield_bench PRIVATE tb_platform tb_generator benchmark::benchmark)
endif()
