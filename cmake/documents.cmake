# What travels with the programs: the README, the licence, the changes and
# the manual pages. (The .deb files carry the licence and the changes in
# Debian's forms instead, from debian/.)
if(WIN32)
  # Beside bin/ and lib/, where the unpacked ZIPs show them.
  install(FILES README.md LICENSE CHANGELOG.md DESTINATION . COMPONENT programs)
  install(FILES LICENSE CHANGELOG.md DESTINATION . COMPONENT development)
  return()
endif()

install(FILES README.md LICENSE CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/console-programs
  COMPONENT programs)

# The manual pages, section 1, compressed as Debian's policy asks (no name,
# no time stamp: the same bytes each build).
find_program(CONSOLE_GZIP gzip REQUIRED)
mark_as_advanced(CONSOLE_GZIP)
set(manual_pages "")
foreach(program IN ITEMS bisect_lookup scan_lookup weekly_sales array_update array_highest)
  set(page ${PROJECT_BINARY_DIR}/man/${program}.1.gz)
  # The release's version and day in its header.
  set(written ${PROJECT_BINARY_DIR}/man/pages/${program}.1)
  configure_file(${PROJECT_SOURCE_DIR}/man/${program}.1.in ${written} @ONLY)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E copy ${written} ${PROJECT_BINARY_DIR}/man/${program}.1
    COMMAND ${CONSOLE_GZIP} -9nf ${PROJECT_BINARY_DIR}/man/${program}.1
    DEPENDS ${written}
    VERBATIM)
  list(APPEND manual_pages ${page})
endforeach()
add_custom_target(console_documents ALL DEPENDS ${manual_pages})
install(FILES ${manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)
