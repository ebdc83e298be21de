# SPDX-License-Identifier: GPL-3.0-or-later
# The data folder: the program's own when writable (portable copy), else the user's.
include(GNUInstallDirs)
# The share folder as seen from the installed executable, so a moved tree still finds its own.
file(RELATIVE_PATH TB_SHARE_FROM_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/tessera_board)
target_sources(tb_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/data_folder.cpp)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/data_folder.cpp PROPERTIES
  COMPILE_DEFINITIONS TB_SHARE_FROM_PROGRAM="${TB_SHARE_FROM_PROGRAM}")
