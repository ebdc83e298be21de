# SPDX-License-Identifier: GPL-3.0-or-later
# Sound cues: the media-control layer over Qt Multimedia and the two sound files beside the
# program.
target_sources(tb_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/media_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/media_control.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sounds.cpp
)
target_link_libraries(tb_platform PUBLIC Qt6::Multimedia)

# Synthesised by the project's own script; remade only when the script changes.
set(TB_SOUND_FILES ${TB_RUNTIME_DIR}/sound1.mp3 ${TB_RUNTIME_DIR}/sound2.mp3)
set(TB_MAKE_SOUNDS ${PROJECT_SOURCE_DIR}/scripts/make_sounds.sh)
add_custom_command(
  OUTPUT ${TB_SOUND_FILES}
  COMMAND bash ${TB_MAKE_SOUNDS} ${TB_RUNTIME_DIR}
  DEPENDS ${TB_MAKE_SOUNDS}
  COMMENT "Making sound1.mp3 and sound2.mp3"
  VERBATIM
)
add_custom_target(tb_sounds ALL DEPENDS ${TB_SOUND_FILES})
add_dependencies(tb_platform tb_sounds)
