# The release packages, made by cpack from the install rules (see the
# package presets). Two install components: `programs` (the five programs and
# the README) and `development` (the runtime, its headers, its CMake package).
#
# Windows: a ZIP of the programs alone. Linux: a .tar.gz of the whole install
# tree, a prefix that find_package(console_runtime) takes as it is, and one
# .deb per component.
set(CPACK_PACKAGE_NAME console-programs)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Worked examples of array processing: console programs and their runtime")
set(CONSOLE_PACKAGE_CONTACT "console_programs developers" CACHE STRING "The packages' maintainer")
set(CPACK_PACKAGE_CONTACT "${CONSOLE_PACKAGE_CONTACT}")
set(CPACK_COMPONENT_PROGRAMS_DISPLAY_NAME "Programs")
set(CPACK_COMPONENT_DEVELOPMENT_DISPLAY_NAME "Console runtime for new programs")

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-x86)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL programs)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)  # unpacks into a folder of its own
else()
  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_SYSTEM_NAME linux-${CMAKE_SYSTEM_PROCESSOR})

  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME console-programs)
  set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION utils)
  # The phone book programs link the C library dynamically (they collate in
  # the user's locale); dpkg-shlibdeps turns that into the libc6 dependency.
  # The locales themselves are the user's choice.
  set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PROGRAMS_PACKAGE_RECOMMENDS locales)
  set(CPACK_COMPONENT_PROGRAMS_DESCRIPTION "The five programs: bisect_lookup, scan_lookup, weekly_sales, \
array_update and array_highest.\nThe phone book programs compare names in the collation of the user's locale.")
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME console-runtime-dev)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
  set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
    "The console runtime for new programs: static library, headers and CMake package,\nfound by find_package(console_runtime).")
endif()

include(CPack)
