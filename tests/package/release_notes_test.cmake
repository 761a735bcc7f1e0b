# SPDX-License-Identifier: MIT
# The reading of NEWS (cmake/TaviskReleaseNotes.cmake), run as a script:
#   cmake -DMODULE=<TaviskReleaseNotes.cmake> -DWORK=<scratch folder> -P release_notes_test.cmake
# With -DNEWS=<file> it only reads that file, for the cases that must stop the build.
include(${MODULE})
set(TAVISK_MAINTAINER "A Packager <packager@example.org>")

if(DEFINED NEWS)
  set(PROJECT_VERSION 2.0.0)
  tavisk_read_release_notes(${NEWS})
  return()
endif()

set(failures 0)
function(expect_equal name actual expected)
  if(NOT actual STREQUAL expected)
    message("FAIL ${name}:\n  got      \"${actual}\"\n  expected \"${expected}\"")
    math(EXPR failures "${failures} + 1")
    set(failures ${failures} PARENT_SCOPE)
  endif()
endfunction()

# Each row: what it shows | year | month | day | the changelog's date | seconds since 1970.
set(dates
  "the first day of the count|1970|1|1|Thu, 01 Jan 1970 00:00:00 +0000|0"
  "a leap day of a year that 400 divides|2000|2|29|Tue, 29 Feb 2000 00:00:00 +0000|951782400"
  "the day after it|2000|3|1|Wed, 01 Mar 2000 00:00:00 +0000|951868800"
  "a century that is no leap year|2100|3|1|Mon, 01 Mar 2100 00:00:00 +0000|4107542400"
  "January, counted with the year before|2026|1|31|Sat, 31 Jan 2026 00:00:00 +0000|1769817600"
  "the last day of a year|1999|12|31|Fri, 31 Dec 1999 00:00:00 +0000|946598400")
foreach(row IN LISTS dates)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 year)
  list(GET row 2 month)
  list(GET row 3 day)
  list(GET row 4 signed)
  list(GET row 5 epoch)
  tavisk_changelog_date(got ${year} ${month} ${day})
  expect_equal("${name}: date" "${got}" "${signed}")
  tavisk_days_since_1970(days ${year} ${month} ${day})
  math(EXPR seconds "${days} * 86400")
  expect_equal("${name}: seconds" "${seconds}" "${epoch}")
endforeach()

# Two releases, an introduction before them, an item over two lines, and the characters that
# a CMake list treats specially.
file(WRITE ${WORK}/NEWS [=[
The notes of the releases; this line and the next come before any release.
  Indented lines here are no release's.

Tavisk 2.0.0, 2027-08-09

* Columns [1-80] only; wider lines
  keep their tail.
* A backslash \ stays.

Tavisk 1.0.0, 2026-12-20

* The first release.
]=])
set(PROJECT_VERSION 2.0.0)
tavisk_read_release_notes(${WORK}/NEWS)
expect_equal("changelog" "${TAVISK_DEBIAN_CHANGELOG}" [=[
tavisk (2.0.0) unstable; urgency=medium

  * Columns [1-80] only; wider lines
    keep their tail.
  * A backslash \ stays.

 -- A Packager <packager@example.org>  Mon, 09 Aug 2027 00:00:00 +0000

tavisk (1.0.0) unstable; urgency=medium

  * The first release.

 -- A Packager <packager@example.org>  Sun, 20 Dec 2026 00:00:00 +0000
]=])
expect_equal("AppStream releases" "${TAVISK_APPSTREAM_RELEASES}"
  "<release version=\"2.0.0\" date=\"2027-08-09\"/>\n    <release version=\"1.0.0\" date=\"2026-12-20\"/>")
expect_equal("newest date" "${TAVISK_RELEASE_DATE}" 2027-08-09)
expect_equal("newest epoch" "${TAVISK_RELEASE_EPOCH}" 1817769600)

# Each row: what it shows | the text of NEWS | what the build's message says.
string(REPEAT "x" 75 wide)
set(refused
  "a new version without its notes|Tavisk 1.0.0, 2026-12-20\n\n* Old.\n|names no release 2.0.0 first"
  "a release without items|Tavisk 2.0.0, 2027-08-09\n\nJust words.\n|neither a \"\\* \" item"
  "an item wider than 76 columns|Tavisk 2.0.0, 2027-08-09\n\n* ${wide}\n|wider than 76 columns"
  "a release whose items are missing|Tavisk 2.0.0, 2027-08-09\n\n|lists no \"\\* \" item")
foreach(row IN LISTS refused)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 text)
  list(GET row 2 said)
  string(REPLACE "\\n" "\n" text "${text}")
  file(WRITE ${WORK}/refused-NEWS "${text}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DMODULE=${MODULE} -DNEWS=${WORK}/refused-NEWS
                          -P ${CMAKE_CURRENT_LIST_FILE}
                  RESULT_VARIABLE status ERROR_VARIABLE message)
  string(REGEX REPLACE "[ \n]+" " " message "${message}")  # as CMake wraps it
  if(status EQUAL 0 OR NOT message MATCHES "${said}")
    message("FAIL ${name}: status ${status}, message:\n${message}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} of the release notes' cases failed")
endif()
message("the release notes are read as they should be")
