# Read by cpack for each generator it runs: what that generator takes.

# The release's time for every time stamp, for cpack's scripts and the
# tools they run; a ZIP's times (local times, as the format has them) in UTC.
set(ENV{SOURCE_DATE_EPOCH} ${CPACK_SOURCE_DATE_EPOCH})
set(ENV{TZ} UTC)

if(CPACK_GENERATOR STREQUAL "DEB")
  # The licence and the changes come in Debian's forms there.
  set(CPACK_COMPONENTS_ALL programs development)
  # Each package's description is its own, summary line first.
  unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
elseif(CPACK_GENERATOR STREQUAL "TGZ")
  # The programs stripped, like the .deb's.
  set(CPACK_STRIP_FILES ON)
endif()
