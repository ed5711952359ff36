# debian/changelog is CHANGELOG.md in the form of a Debian changelog, with
# the source package's name and maintainer from debian/control. Checks
# that it is, or with -DWRITE=ON writes it:
#   cmake -DSOURCE_DIR=<the source tree> [-DWRITE=ON] -P cmake/debian_changelog.cmake
#
# CHANGELOG.md: "## <version> (<yyyy-mm-dd hh:mm>)" opens a release (the
# time in UTC: releases of one day follow each other), "- " an item, an
# indented line continues it.

# "Thu, 31 Dec 2026 08:30:00 +0000" for "2026-12-31 08:30".
function(debian_date when out)
  string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+) ([0-9:]+)$" _ "${when}")
  math(EXPR year "${CMAKE_MATCH_1}")
  math(EXPR month "${CMAKE_MATCH_2}")
  math(EXPR day "${CMAKE_MATCH_3}")
  set(time "${CMAKE_MATCH_4}")
  # The day of the week (0 Sunday), by Sakamoto's rule.
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  set(y ${year})
  if(month LESS 3)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET weekdays ${weekday} weekdayName)
  list(GET months ${index} monthName)
  if(day LESS 10)
    set(day "0${day}")
  endif()
  set(${out} "${weekdayName}, ${day} ${monthName} ${year} ${time}:00 +0000" PARENT_SCOPE)
endfunction()

file(STRINGS "${SOURCE_DIR}/debian/control" source REGEX "^Source: ")
file(STRINGS "${SOURCE_DIR}/debian/control" maintainer REGEX "^Maintainer: ")
string(REGEX REPLACE "^Source: " "" source "${source}")
string(REGEX REPLACE "^Maintainer: " "" maintainer "${maintainer}")

file(STRINGS "${SOURCE_DIR}/CHANGELOG.md" lines)
set(text "")
set(trailer "")
foreach(line IN LISTS lines)
  if(line MATCHES "^## ([0-9.]+) \\(([0-9: -]+)\\)$")
    string(APPEND text "${trailer}${source} (${CMAKE_MATCH_1}) unstable; urgency=medium\n\n")
    debian_date("${CMAKE_MATCH_2}" date)
    set(trailer "\n -- ${maintainer}  ${date}\n\n")
  elseif(trailer AND line MATCHES "^- (.*)$")
    string(APPEND text "  * ${CMAKE_MATCH_1}\n")
  elseif(trailer AND line MATCHES "^  +(.*)$")
    string(APPEND text "    ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
string(REGEX REPLACE "\n\n$" "\n" trailer "${trailer}")
string(APPEND text "${trailer}")

set(changelog "${SOURCE_DIR}/debian/changelog")
if(WRITE)
  file(WRITE "${changelog}" "${text}")
  return()
endif()
file(READ "${changelog}" written)
if(NOT written STREQUAL text)
  message(FATAL_ERROR "debian/changelog is not CHANGELOG.md as it stands; write it with\n"
    "  cmake -DSOURCE_DIR=. -DWRITE=ON -P cmake/debian_changelog.cmake")
endif()
