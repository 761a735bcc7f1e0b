# SPDX-License-Identifier: MIT
# The licence as LICENSE states it, read once at configure time for everything that repeats it:
#
#   TAVISK_COPYRIGHT_YEARS    "2026-2027"
#   TAVISK_COPYRIGHT_HOLDER   "the Tavisk authors"
#   TAVISK_LICENCE_TERMS      the text after the copyright line, from "Permission is hereby..."
#
# and the target tavisk_licence_notice, whose header "licence_notice.h" defines
# TAVISK_LICENCE_NOTICE: the lines that a program's --version prints after its name and version.
set(licence_file ${PROJECT_SOURCE_DIR}/LICENSE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${licence_file})
file(READ ${licence_file} licence)
if(NOT licence MATCHES "Copyright \\(c\\) ([0-9, -]+) ([^\n]+)\n\n(.+)$")
  message(FATAL_ERROR "LICENSE has no line \"Copyright (c) YEARS HOLDER\" followed by the terms")
endif()
set(TAVISK_COPYRIGHT_YEARS ${CMAKE_MATCH_1})
set(TAVISK_COPYRIGHT_HOLDER ${CMAKE_MATCH_2})
string(STRIP "${CMAKE_MATCH_3}" TAVISK_LICENCE_TERMS)

configure_file(${CMAKE_CURRENT_LIST_DIR}/licence_notice.h.in
               ${PROJECT_BINARY_DIR}/licence/licence_notice.h @ONLY)
add_library(tavisk_licence_notice INTERFACE)
target_include_directories(tavisk_licence_notice INTERFACE ${PROJECT_BINARY_DIR}/licence)
