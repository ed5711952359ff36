# Read by cpack for each generator it runs: what that generator takes.
if(CPACK_GENERATOR STREQUAL "DEB")
  # The licence and the changes come in Debian's forms there.
  set(CPACK_COMPONENTS_ALL programs development)
  # Each package's description is its own, summary line first.
  unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
elseif(CPACK_GENERATOR STREQUAL "TGZ")
  # The programs stripped, like the .deb's.
  set(CPACK_STRIP_FILES ON)
endif()
