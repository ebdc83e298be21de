# SPDX-License-Identifier: GPL-3.0-or-later
# Single-copy guard and termination signals, on the offscreen platform.
add_executable(instance_tests
  ${CMAKE_CURRENT_LIST_DIR}/instance_main_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/instance_guard_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/instance_termination_test.cpp
)
target_link_libraries(instance_tests PRIVATE tb_platform Qt6::Test GTest::gtest)
gtest_discover_tests(instance_tests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

# The window counter on an X server of its own (Xvfb, started by the test itself).
add_executable(instance_x11_tests ${CMAKE_CURRENT_LIST_DIR}/instance_windows_test.cpp)
target_link_libraries(instance_x11_tests PRIVATE tb_platform Qt6::Test GTest::gtest PkgConfig::TB_XCB)
gtest_discover_tests(instance_x11_tests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
