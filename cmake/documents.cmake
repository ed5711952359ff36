# What travels with the programs and the runtime: the README, the licence,
# the changes and the manual pages; in each .deb the licence and the changes
# in Debian's forms instead, a machine-readable copyright file and a
# compressed changelog in the package's doc folder.
set(CONSOLE_PACKAGE_CONTACT "The console_runtime authors <console-runtime@users.noreply.github.com>"
  CACHE STRING "The packages' maintainer, as Name <address>")

if(WIN32)
  # Beside bin/ and lib/, where the unpacked ZIPs show them.
  install(FILES README.md LICENSE CHANGELOG.md DESTINATION . COMPONENT programs)
  install(FILES LICENSE CHANGELOG.md DESTINATION . COMPONENT development)
  return()
endif()

set(programs_documents ${CMAKE_INSTALL_DATAROOTDIR}/doc/console-programs)
set(development_documents ${CMAKE_INSTALL_DATAROOTDIR}/doc/console-runtime-dev)
install(FILES README.md DESTINATION ${programs_documents} COMPONENT programs)
# In the install tree and the .tar.gz as they stand; the .deb files leave
# this component out (see packaging.cmake).
install(FILES LICENSE CHANGELOG.md DESTINATION ${programs_documents} COMPONENT upstream_documents)

# The copyright file: the licence's own text as a machine-readable paragraph.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(FIND "${licence}" "${CONSOLE_COPYRIGHT}" at)
string(LENGTH "${CONSOLE_COPYRIGHT}" length)
math(EXPR at "${at} + ${length}")
string(SUBSTRING "${licence}" ${at} -1 permission)
string(REGEX REPLACE "^Copyright \\(c\\) " "" holders "${CONSOLE_COPYRIGHT}")
string(STRIP "${permission}" permission)
string(REPLACE "\n\n" "\n.\n" permission "${permission}")
string(REPLACE "\n" "\n " permission "${permission}")
file(WRITE ${PROJECT_BINARY_DIR}/debian/copyright
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: console_runtime\n"
  "Upstream-Contact: ${CONSOLE_PACKAGE_CONTACT}\n\n"
  "Files: *\n"
  "Copyright: ${holders}\n"
  "License: Expat\n\n"
  "License: Expat\n"
  " ${permission}\n")

find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.gz
  COMMAND ${CMAKE_COMMAND} -DCHANGES=${PROJECT_SOURCE_DIR}/CHANGELOG.md -DSOURCE=console-programs
    "-DMAINTAINER=${CONSOLE_PACKAGE_CONTACT}" -DGZIP=${GZIP} -DOUTPUT=${PROJECT_BINARY_DIR}/debian/changelog.gz
    -P ${PROJECT_SOURCE_DIR}/cmake/debian_changelog.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/cmake/debian_changelog.cmake
  COMMENT "Writing the Debian changelog"
  VERBATIM)

# The manual pages, section 1, compressed as the policy asks.
set(manual_pages "")
foreach(program IN ITEMS bisect_lookup scan_lookup weekly_sales array_update array_highest)
  set(page ${PROJECT_BINARY_DIR}/man/${program}.1.gz)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/man/${program}.1 ${PROJECT_BINARY_DIR}/man/${program}.1
    COMMAND ${GZIP} -9nf ${PROJECT_BINARY_DIR}/man/${program}.1
    DEPENDS ${PROJECT_SOURCE_DIR}/man/${program}.1
    VERBATIM)
  list(APPEND manual_pages ${page})
endforeach()
add_custom_target(console_documents ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.gz ${manual_pages})
install(FILES ${manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)

install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/console-programs.lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME console-programs COMPONENT programs)

foreach(component IN ITEMS programs development)
  install(FILES ${PROJECT_BINARY_DIR}/debian/copyright ${PROJECT_BINARY_DIR}/debian/changelog.gz
    DESTINATION ${${component}_documents} COMPONENT ${component})
endforeach()
