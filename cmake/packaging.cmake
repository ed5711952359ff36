# The release archives, made by cpack from the install rules (see the
# package presets). Install components: `programs` (the five programs, the
# README, the licence, the changes, the manual pages), `development` (the
# runtime, its headers, its CMake and pkg-config packages), on Windows
# `debug` (the programs' debug information).
#
# Windows: a ZIP for each component. Linux: a .tar.gz of the whole install
# tree in the plain layout (lib/), a prefix that find_package(console_runtime)
# takes as it is on any distribution, with the programs stripped. The .deb
# files come from the source package in debian/ (dpkg-buildpackage).
# WebAssembly: a ZIP of the page (cmake/packaging_page.cmake).
set(CPACK_PACKAGE_NAME console-programs)
set(CPACK_PACKAGE_VENDOR "the console_runtime authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Worked examples of array processing: console programs and their runtime")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_COMPONENT_PROGRAMS_DISPLAY_NAME "Programs")
set(CPACK_COMPONENT_DEVELOPMENT_DISPLAY_NAME "Console runtime for new programs")
# The same bytes from every build (cmake/reproducible.cmake): the staged
# files' times and permissions set before an archive is made
# (cmake/cpack_staging.cmake); the checksums of the release's files after
# (cmake/checksums.cmake).
set(CPACK_SOURCE_DATE_EPOCH ${CONSOLE_SOURCE_DATE_EPOCH})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/cpack_staging.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/checksums.cmake)

if(WASI)
  include(packaging_page)
elseif(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-x86)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL programs debug)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)  # each unpacks into a folder of its own
  set(CPACK_ARCHIVE_PROGRAMS_FILE_NAME console-programs-${PROJECT_VERSION}-windows-x86)
  set(CPACK_ARCHIVE_DEVELOPMENT_FILE_NAME console-runtime-dev-${PROJECT_VERSION}-windows-x86)
  set(CPACK_ARCHIVE_DEBUG_FILE_NAME console-programs-debug-${PROJECT_VERSION}-windows-x86)
else()
  set(CPACK_GENERATOR TGZ)
  set(CPACK_SYSTEM_NAME linux-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_STRIP_FILES ON)
endif()

include(CPack)

# The runtime for mingw unpacks into a folder of its own, which cpack names
# after the package: a package of its own (the package preset
# windows-x86-runtime), made by the same configuration.
if(WIN32)
  file(WRITE ${PROJECT_BINARY_DIR}/CPackRuntimeConfig.cmake
    "include(\${CMAKE_CURRENT_LIST_DIR}/CPackConfig.cmake)\n"
    "set(CPACK_COMPONENTS_ALL development)\n"
    "set(CPACK_PACKAGE_FILE_NAME ${CPACK_ARCHIVE_DEVELOPMENT_FILE_NAME})\n")
endif()
