# Release files that come out as the same bytes wherever, whenever and by
# whomever they are built:
# - no path of the build machine in them: the source positions the
#   assertions and the checks' reports carry, and the debug information,
#   name files relative to the source tree, the build tree as ".";
# - every time stamp the release's own (CONSOLE_SOURCE_DATE_EPOCH): the
#   builder's SOURCE_DATE_EPOCH, or else the time of the newest release in
#   CHANGELOG.md; the Windows linker writes it into each program's header,
#   and the packages take it for every file (cmake/cpack_staging.cmake);
# - folders installed with the same permissions under any umask.
#
# A project that builds the runtime as part of itself maps its own paths.
if(PROJECT_IS_TOP_LEVEL)
  # Source paths relative to the source tree; the build tree, where the
  # compiler runs and which debug information records as the folder of
  # relative paths, is "." so that addr2line and gdb name
  # ./programs/weekly_sales/weekly_sales.cpp. The later map wins where both
  # match: the build tree may lie in the source tree.
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/= -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
endif()

# Seconds since 1970 of "<yyyy-mm-dd hh:mm>" in UTC, the days counted by
# the proleptic Gregorian calendar in eras of 400 years from 1 March 0000.
function(console_epoch_of when out)
  if(NOT when MATCHES "^([0-9]+)-([0-9]+)-([0-9]+) ([0-9]+):([0-9]+)$")
    message(FATAL_ERROR "Not a time of the form yyyy-mm-dd hh:mm: ${when}")
  endif()
  math(EXPR year "${CMAKE_MATCH_1}")
  math(EXPR month "${CMAKE_MATCH_2}")
  math(EXPR day "${CMAKE_MATCH_3}")
  if(month GREATER 2)
    math(EXPR shifted "${month} - 3")
  else()
    math(EXPR year "${year} - 1")
    math(EXPR shifted "${month} + 9")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR year_of_era "${year} - ${era} * 400")
  math(EXPR day_of_year "(153 * ${shifted} + 2) / 5 + ${day} - 1")
  math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
  math(EXPR seconds "${days} * 86400 + ${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60")
  set(${out} ${seconds} PARENT_SCOPE)
endfunction()

# The newest release in CHANGELOG.md: its day for the manual pages, its
# time for every time stamp unless the builder gives one.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md releases REGEX "^## [0-9.]+ \\([0-9: -]+\\)$")
list(GET releases 0 newest)
string(REGEX REPLACE "^## [0-9.]+ \\((.*)\\)$" "\\1" newest "${newest}")
string(SUBSTRING "${newest}" 0 10 CONSOLE_RELEASE_DATE)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(CONSOLE_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  console_epoch_of("${newest}" CONSOLE_SOURCE_DATE_EPOCH)
endif()

if(WIN32)
  # The PE header's time stamp, which the linker takes from the environment.
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${CONSOLE_SOURCE_DATE_EPOCH})
endif()

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
