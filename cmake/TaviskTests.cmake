# SPDX-License-Identifier: MIT
# tavisk_add_test_executable: the one way a test program is declared here.
#
#   tavisk_add_test_executable(<name>
#     SOURCES <file>...          the test program's sources
#     LIBS <target>...           what it links (GoogleTest's targets included)
#     [DEFINITIONS <def>...]     private compile definitions
#     [DEPENDS <target>...]      targets to build first (a program the tests run)
#     [PROPERTIES <prop> <value>...]  ctest properties of every case
#     [NO_PRETTY_VALUES])        name parameterized rows by index, not by their values
#
# Every case becomes a ctest test of its own (gtest_discover_tests), so that `ctest -R` runs
# one case; each carries the program's name as a label, so that `ctest -L <name>` runs them
# all. The cases are listed by running the program with --gtest_list_tests after each link,
# so a test program must be able to list its cases without a display.
include(GoogleTest)

function(tavisk_add_test_executable name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NO_PRETTY_VALUES" ""
                        "SOURCES;LIBS;DEFINITIONS;DEPENDS;PROPERTIES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tavisk_add_test_executable(${name}): unknown ${arg_UNPARSED_ARGUMENTS}")
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(arg_DEFINITIONS)
    target_compile_definitions(${name} PRIVATE ${arg_DEFINITIONS})
  endif()
  if(arg_DEPENDS)
    add_dependencies(${name} ${arg_DEPENDS})
  endif()
  # Listing takes a fraction of a second, but a machine busy with a parallel build can stretch
  # it past the default of 5 seconds.
  set(options DISCOVERY_TIMEOUT 60)
  if(arg_NO_PRETTY_VALUES)
    list(APPEND options NO_PRETTY_VALUES)
  endif()
  list(APPEND options PROPERTIES LABELS ${name} ${arg_PROPERTIES})
  gtest_discover_tests(${name} ${options})
endfunction()
