# SPDX-License-Identifier: GPL-3.0-or-later
# The HTTP fetch, against servers the tests start on loopback.
add_executable(http_tests
  ${CMAKE_CURRENT_LIST_DIR}/http_fetch_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http_reply_test.cpp
)
target_link_libraries(http_tests PRIVATE tb_platform GTest::gtest)
gtest_discover_tests(http_tests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
