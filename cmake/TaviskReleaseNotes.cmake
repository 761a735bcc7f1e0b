# SPDX-License-Identifier: MIT
# The release notes in NEWS, read at configure time for the places that list the releases.
#
#   tavisk_read_release_notes(<news file>)
#
# sets, in the caller's scope:
#   TAVISK_RELEASE_DATE        the newest release's date, YYYY-MM-DD
#   TAVISK_RELEASE_EPOCH       its midnight (UTC) in seconds since 1970
#   TAVISK_DEBIAN_CHANGELOG    every release as a Debian changelog entry, newest first, signed
#                              by TAVISK_MAINTAINER
#   TAVISK_APPSTREAM_RELEASES  every release as an AppStream <release> element
#
# The newest release must be PROJECT_VERSION, so that a new version cannot go out without its
# notes.

# Days since 1970-01-01 of a date of the Gregorian calendar (year 1970 or later).
function(tavisk_days_since_1970 variable year month day)
  set(y ${year})  # the year from March on, so that February, and its leap day, come last
  if(month LESS_EQUAL 2)
    math(EXPR y "${year} - 1")
  endif()
  math(EXPR era "${y} / 400")
  math(EXPR year_of_era "${y} - ${era} * 400")
  math(EXPR shifted_month "(${month} + 9) % 12")  # March is 0
  math(EXPR day_of_year "(153 * ${shifted_month} + 2) / 5 + ${day} - 1")
  math(EXPR day_of_era
       "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
  set(${variable} ${days} PARENT_SCOPE)
endfunction()

# "Sun, 20 Dec 2026 00:00:00 +0000" (`date -R`), the date form of a Debian changelog, in English whatever
# the build machine's language.
function(tavisk_changelog_date variable year month day)
  tavisk_days_since_1970(days ${year} ${month} ${day})
  math(EXPR weekday "(${days} + 4) % 7")  # 1970-01-01 was a Thursday
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  list(GET weekdays ${weekday} weekday_name)
  math(EXPR month_index "${month} - 1")
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET months ${month_index} month_name)
  set(padded_day ${day})
  if(day LESS 10)
    set(padded_day 0${day})
  endif()
  set(${variable} "${weekday_name}, ${padded_day} ${month_name} ${year} 00:00:00 +0000"
      PARENT_SCOPE)
endfunction()

function(tavisk_read_release_notes news)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${news})
  # One list item a line. The characters that a CMake list treats specially stand in for
  # themselves as markers until the texts are made.
  file(READ ${news} text)
  string(REPLACE ";" "<:semicolon:>" text "${text}")
  string(REPLACE "[" "<:open:>" text "${text}")
  string(REPLACE "]" "<:close:>" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(changelog "")
  set(releases "")
  set(newest "")
  set(body "")
  set(in_release FALSE)
  # A line that no release follows ends the last one.
  list(APPEND lines "Tavisk end, 0000-00-00")
  foreach(line IN LISTS lines)
    if(line MATCHES "^Tavisk ([^ ,]+), ([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
      set(next_version ${CMAKE_MATCH_1})
      set(next_date ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4})
      if(in_release)
        if(NOT body MATCHES "^\n*  \\* ")
          message(FATAL_ERROR "${news}: release ${version} lists no \"* \" item")
        endif()
        string(REGEX REPLACE "^\n+" "" body "${body}")
        string(REGEX REPLACE "\n+$" "" body "${body}")
        list(JOIN date - iso_date)
        math(EXPR month "${month_text}")  # "08" is no octal number to math()
        math(EXPR day "${day_text}")
        tavisk_changelog_date(signed ${year} ${month} ${day})
        string(APPEND changelog "tavisk (${version}) unstable; urgency=medium\n\n${body}\n\n"
               " -- ${TAVISK_MAINTAINER}  ${signed}\n\n")
        string(APPEND releases "    <release version=\"${version}\" date=\"${iso_date}\"/>\n")
        if(newest STREQUAL "")
          set(newest ${version})
          set(TAVISK_RELEASE_DATE ${iso_date} PARENT_SCOPE)
          tavisk_days_since_1970(days ${year} ${month} ${day})
          math(EXPR epoch "${days} * 86400")
          set(TAVISK_RELEASE_EPOCH ${epoch} PARENT_SCOPE)
        endif()
      endif()
      set(in_release TRUE)
      set(version ${next_version})
      set(date ${next_date})
      list(GET date 0 year)
      list(GET date 1 month_text)
      list(GET date 2 day_text)
      set(body "")
    elseif(in_release)
      if(line MATCHES "^(\\* |  +)[^ ]" OR line STREQUAL "")
        string(REGEX REPLACE "<:[a-z]+:>" "x" shown "${line}")
        string(LENGTH "${shown}" width)
        if(width GREATER 76)
          message(FATAL_ERROR "${news}: a line of release ${version} is wider than 76 columns")
        endif()
        if(line STREQUAL "")
          string(APPEND body "\n")
        else()
          string(APPEND body "  ${line}\n")
        endif()
      else()
        message(FATAL_ERROR "${news}: \"${line}\" is neither a \"* \" item nor its next line")
      endif()
    endif()
  endforeach()
  if(NOT newest STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${news} names no release ${PROJECT_VERSION} first (it has \"${newest}\")")
  endif()
  string(STRIP "${changelog}" changelog)
  string(REPLACE "<:semicolon:>" ";" changelog "${changelog}")
  string(REPLACE "<:open:>" "[" changelog "${changelog}")
  string(REPLACE "<:close:>" "]" changelog "${changelog}")
  set(TAVISK_DEBIAN_CHANGELOG "${changelog}\n" PARENT_SCOPE)
  string(STRIP "${releases}" releases)
  set(TAVISK_APPSTREAM_RELEASES "${releases}" PARENT_SCOPE)
endfunction()
