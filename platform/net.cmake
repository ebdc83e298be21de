# SPDX-License-Identifier: GPL-3.0-or-later
# The HTTP fetch of the notice page, over Qt Network.
target_sources(tb_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/http_fetch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http_reply.cpp
)
target_link_libraries(tb_platform PUBLIC Qt6::Network)
