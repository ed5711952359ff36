# console_epoch_of (cmake/reproducible.cmake) against times whose seconds
# since 1970 `date -u -d <time> +%s` gives: the epoch itself, the ends of
# leap and common years, the days around 29 February of a leap century
# year and of a common one, and the releases' own.
#   cmake -DSOURCE_DIR=<the source tree> -P epoch_of_test.cmake
set(PROJECT_IS_TOP_LEVEL OFF)
set(PROJECT_SOURCE_DIR ${SOURCE_DIR})
include(${SOURCE_DIR}/cmake/reproducible.cmake)

set(cases
  "1970-01-01 00:00=0"
  "1970-01-02 00:01=86460"
  "1972-12-31 23:59=94694340"
  "1999-12-31 23:59=946684740"
  "2000-02-29 12:34=951827640"
  "2000-03-01 00:00=951868800"
  "2100-02-28 00:00=4107456000"
  "2100-03-01 00:00=4107542400"
  "2026-12-31 19:00=1798743600"
  "2027-01-02 03:00=1798858800")
set(failed 0)
foreach(case IN LISTS cases)
  string(REPLACE "=" ";" case "${case}")
  list(GET case 0 time)
  list(GET case 1 expected)
  console_epoch_of("${time}" seconds)
  if(seconds EQUAL expected)
    message(STATUS "PASS ${time}: ${seconds}")
  else()
    message(STATUS "FAIL ${time}: ${seconds}, not ${expected}")
    math(EXPR failed "${failed} + 1")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "${failed} of the times wrong")
endif()
