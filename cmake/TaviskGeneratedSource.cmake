# SPDX-License-Identifier: MIT
# tavisk_add_generated_source: a source file that a program of the build writes, for tables
# that would take a run too long to read (from ICU, say) and are compiled in instead.
#
#   tavisk_add_generated_source(<variable>
#     GENERATOR <name>      the program, made here from SOURCES and LIBS
#     SOURCES <file>...
#     LIBS <target>...
#     OUTPUT <file name>    written into the current binary directory
#     COMMENT <text>)       what the build prints while the program runs
#
# The program runs as `<name> <path of OUTPUT>` (core/array_source.h helps write one) each
# time it is relinked, so a change to it or to a library it links (ICU's included) writes the
# file again. <variable> is set to the file's path, to be listed among a library's sources.
function(tavisk_add_generated_source variable)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "GENERATOR;OUTPUT;COMMENT" "SOURCES;LIBS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tavisk_add_generated_source(${variable}): unknown ${arg_UNPARSED_ARGUMENTS}")
  endif()
  add_executable(${arg_GENERATOR} ${arg_SOURCES})
  target_link_libraries(${arg_GENERATOR} PRIVATE ${arg_LIBS})
  target_include_directories(${arg_GENERATOR} PRIVATE ${PROJECT_SOURCE_DIR})
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${arg_OUTPUT})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${arg_GENERATOR} ${output}
    DEPENDS ${arg_GENERATOR}
    COMMENT "${arg_COMMENT}"
    VERBATIM)
  set(${variable} ${output} PARENT_SCOPE)
endfunction()
