# The release packages, made by cpack from the install rules (see the
# package presets). Install components: `programs` (the five programs, the
# README, the manual pages), `development` (the runtime, its headers, its
# CMake and pkg-config packages), on Windows `debug` (the programs' debug
# information), on Linux `upstream_documents` (the licence and the changes
# as they stand, which the .deb files carry in Debian's forms instead).
#
# Windows: a ZIP for each component. Linux: a .tar.gz of the whole install
# tree, a prefix that find_package(console_runtime) takes as it is, with the
# programs stripped; a .deb of the programs with a -dbgsym .deb of their
# debug information, and a .deb of the runtime.
set(CPACK_PACKAGE_NAME console-programs)
set(CPACK_PACKAGE_VENDOR "the console_runtime authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Worked examples of array processing: console programs and their runtime")
set(CPACK_PACKAGE_CONTACT "${CONSOLE_PACKAGE_CONTACT}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_COMPONENT_PROGRAMS_DISPLAY_NAME "Programs")
set(CPACK_COMPONENT_DEVELOPMENT_DISPLAY_NAME "Console runtime for new programs")
# What each generator takes of the components (cmake/cpack_generators.cmake).
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_generators.cmake)
# The same bytes from every build (cmake/reproducible.cmake): the staged
# files' times and permissions set before a package is made
# (cmake/cpack_staging.cmake); the checksums of the release's files after
# (cmake/checksums.cmake).
set(CPACK_SOURCE_DATE_EPOCH ${CONSOLE_SOURCE_DATE_EPOCH})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/cpack_staging.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/checksums.cmake)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-x86)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL programs development debug)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)  # each unpacks into a folder of its own
  set(CPACK_ARCHIVE_PROGRAMS_FILE_NAME console-programs-${PROJECT_VERSION}-windows-x86)
  set(CPACK_ARCHIVE_DEVELOPMENT_FILE_NAME console-runtime-dev-${PROJECT_VERSION}-windows-x86)
  set(CPACK_ARCHIVE_DEBUG_FILE_NAME console-programs-debug-${PROJECT_VERSION}-windows-x86)
else()
  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_SYSTEM_NAME linux-${CMAKE_SYSTEM_PROCESSOR})

  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CONSOLE_PACKAGE_CONTACT}")
  set(CPACK_DEBIAN_PACKAGE_SOURCE console-programs)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "")

  set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME console-programs)
  set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION utils)
  # The phone book programs link the C library dynamically (they collate in
  # the user's locale); dpkg-shlibdeps turns that into the libc6 dependency.
  # The locales themselves are the user's choice.
  set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PROGRAMS_PACKAGE_RECOMMENDS locales)
  # The programs stripped, their debug information in console-programs-dbgsym.
  # (split before the staged files get their times, the checksums after the -dbgsym .deb)
  list(PREPEND CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian_debug_split.cmake)
  list(PREPEND CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian_debug_split.cmake)
  set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION "five console programs, worked examples of array processing
The five programs of the console runtime: bisect_lookup and scan_lookup
look a name up in a phone book, weekly_sales adds up a week of sales
figures, array_update and array_highest work on an array. The phone book
programs compare names in the collation of the user's locale.")

  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME console-runtime-dev)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
  # Static libraries of C++20 code: a program links them with the C++
  # library of the compiler it is built with.
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libc6-dev, libstdc++-12-dev | libstdc++-dev")
  set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "console runtime for new console programs (static library)
The runtime of the console programs for programs of one's own: the text
channel, run-time error stops with reports that addr2line resolves, and
real numbers written and read by the exact rules of the x87 extended
format. A static library, its headers and its CMake and pkg-config
packages, found by find_package(console_runtime).")
endif()

include(CPack)
