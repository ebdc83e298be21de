# SPDX-License-Identifier: GPL-3.0-or-later
add_library(tb_ui_harness STATIC ${CMAKE_CURRENT_LIST_DIR}/harness.cpp)
target_link_libraries(tb_ui_harness PUBLIC tb_ui Qt6::Test GTest::gtest)
target_include_directories(tb_ui_harness PUBLIC ${CMAKE_CURRENT_LIST_DIR})

# One executable per concern, each run headless.
function(tb_ui_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE tb_ui_harness)
  gtest_discover_tests(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                       DISCOVERY_TIMEOUT 30)
endfunction()

tb_ui_test(ui_main_window_tests ${CMAKE_CURRENT_LIST_DIR}/main_window_test.cpp)
