# SPDX-License-Identifier: GPL-3.0-or-later
# Sound cues: the command strings, and real playback of the built sound files.
add_executable(sound_tests sound_commands_test.cpp sound_playback_test.cpp)
target_link_libraries(sound_tests PRIVATE tb_platform Qt6::Multimedia Qt6::Test GTest::gtest_main)
target_compile_definitions(sound_tests PRIVATE TB_SOUND_FOLDER="${TB_RUNTIME_DIR}/")
add_dependencies(sound_tests tb_sounds)
gtest_discover_tests(sound_tests
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 60
  DISCOVERY_TIMEOUT 30)
