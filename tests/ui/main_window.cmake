# SPDX-License-Identifier: GPL-3.0-or-later
add_library(tb_ui_harness STATIC ${CMAKE_CURRENT_LIST_DIR}/harness.cpp)
target_link_libraries(tb_ui_harness PUBLIC tb_ui Qt6::Test GTest::gtest)
target_include_directories(tb_ui_harness PUBLIC ${CMAKE_CURRENT_LIST_DIR})
add_library(tb_ui_harness_main OBJECT ${CMAKE_CURRENT_LIST_DIR}/harness_main.cpp)
target_link_libraries(tb_ui_harness_main PRIVATE tb_ui GTest::gtest)

# One executable per concern, each run headless.
function(tb_ui_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE tb_ui_harness tb_ui_harness_main)
  gtest_discover_tests(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                       DISCOVERY_TIMEOUT 30)
endfunction()

tb_ui_test(ui_main_window_tests ${CMAKE_CURRENT_LIST_DIR}/main_window_test.cpp
           ${CMAKE_CURRENT_LIST_DIR}/look_test.cpp)
# The windows on other screens; the scale factor is read when the application starts, so each
# screen is a run of its own.
add_executable(ui_scaling_tests ${CMAKE_CURRENT_LIST_DIR}/scaling_test.cpp)
target_link_libraries(ui_scaling_tests PRIVATE tb_ui_harness)
foreach(screen double dense)
  gtest_discover_tests(ui_scaling_tests EXTRA_ARGS --screen=${screen} TEST_SUFFIX "/${screen}"
                       DISCOVERY_TIMEOUT 30)
endforeach()
