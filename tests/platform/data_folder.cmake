# SPDX-License-Identifier: GPL-3.0-or-later
# The data folder: portable copy, installed program (read-only folder), --folder.
add_executable(data_folder_tests data_folder_test.cpp)
target_link_libraries(data_folder_tests PRIVATE tb_platform GTest::gtest_main)
gtest_discover_tests(data_folder_tests)
