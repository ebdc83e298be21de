# SPDX-License-Identifier: GPL-3.0-or-later
# The notice step and its windows, against servers the tests start on loopback.
add_executable(ui_notice_tests
  ${CMAKE_CURRENT_LIST_DIR}/notice_step_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/notice_windows_test.cpp
)
target_link_libraries(ui_notice_tests PRIVATE tb_ui Qt6::Test GTest::gtest)
gtest_discover_tests(ui_notice_tests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                     DISCOVERY_TIMEOUT 30)
