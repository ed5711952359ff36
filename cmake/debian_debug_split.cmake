# Run by cpack for the .deb files: the programs' debug information split off
# as Debian's -dbgsym packages hold it. Before the packages are made
# (CPACK_PRE_BUILD_SCRIPTS) each program is stripped where it is staged and
# its debug information kept under its build ID; after them
# (CPACK_POST_BUILD_SCRIPTS) those files become console-programs-dbgsym,
# written beside the other packages.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(package console-programs)
set(staged "${CPACK_TEMPORARY_DIRECTORY}/programs")
set(debug_root "${CPACK_TOPLEVEL_DIRECTORY}/${package}-dbgsym")

if(NOT CPACK_PACKAGE_FILES)  # before: split
  file(REMOVE_RECURSE "${debug_root}")
  file(GLOB programs "${staged}/usr/bin/*")
  set(build_ids "")
  foreach(program IN LISTS programs)
    execute_process(COMMAND readelf --notes "${program}" OUTPUT_VARIABLE notes COMMAND_ERROR_IS_FATAL ANY)
    if(NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
      message(FATAL_ERROR "${program} has no build ID")
    endif()
    set(debug_file "${debug_root}/usr/lib/debug/.build-id/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug")
    list(APPEND build_ids "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
    get_filename_component(folder "${debug_file}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    execute_process(COMMAND objcopy --only-keep-debug --compress-debug-sections "${program}" "${debug_file}"
      COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND strip --remove-section=.comment --remove-section=.note --strip-unneeded "${program}"
      COMMAND_ERROR_IS_FATAL ANY)
    file(CHMOD "${debug_file}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endforeach()
  file(WRITE "${debug_root}.build-ids" "${build_ids}")
  return()
endif()

# After: cpack's own .deb files made anew by dpkg-deb, as the -dbgsym one
# is made: cpack writes the umask's permissions into their headers.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  set(unpacked "${CPACK_TOPLEVEL_DIRECTORY}/repacked")
  file(REMOVE_RECURSE "${unpacked}")
  execute_process(COMMAND dpkg-deb --raw-extract "${deb}" "${unpacked}" COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND chmod -R u=rwX,go=rX "${unpacked}" COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND dpkg-deb --root-owner-group --build "${unpacked}" "${deb}" OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endforeach()

# Then the -dbgsym package, its doc folder a link to the programs' own.
file(READ "${debug_root}.build-ids" build_ids)
string(REPLACE ";" " " build_ids "${build_ids}")
file(MAKE_DIRECTORY "${debug_root}/usr/share/doc" "${debug_root}/DEBIAN")
file(CREATE_LINK ${package} "${debug_root}/usr/share/doc/${package}-dbgsym" SYMBOLIC)
file(GLOB_RECURSE debug_files RELATIVE "${debug_root}" "${debug_root}/usr/*.debug")
list(SORT debug_files)
set(sums "")
set(size 0)
foreach(debug_file IN LISTS debug_files)
  file(MD5 "${debug_root}/${debug_file}" sum)
  string(APPEND sums "${sum}  ${debug_file}\n")
  file(SIZE "${debug_root}/${debug_file}" bytes)
  math(EXPR size "${size} + (${bytes} + 1023) / 1024")
endforeach()
file(WRITE "${debug_root}/DEBIAN/md5sums" "${sums}")
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE architecture OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
file(WRITE "${debug_root}/DEBIAN/control"
  "Package: ${package}-dbgsym\n"
  "Source: ${package}\n"
  "Version: ${CPACK_PACKAGE_VERSION}\n"
  "Auto-Built-Package: debug-symbols\n"
  "Architecture: ${architecture}\n"
  "Maintainer: ${CPACK_DEBIAN_PACKAGE_MAINTAINER}\n"
  "Installed-Size: ${size}\n"
  "Depends: ${package} (= ${CPACK_PACKAGE_VERSION})\n"
  "Section: debug\n"
  "Priority: optional\n"
  "Description: debug symbols for ${package}\n"
  "Build-Ids: ${build_ids}\n")
# The permissions of a umask of 022, which dpkg-deb asks of the control folder.
execute_process(COMMAND chmod -R u=rwX,go=rX "${debug_root}" COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND dpkg-deb --root-owner-group --build "${debug_root}"
  "${CPACK_PACKAGE_DIRECTORY}/${package}-dbgsym_${CPACK_PACKAGE_VERSION}_${architecture}.deb"
  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "Debug package: ${package}-dbgsym_${CPACK_PACKAGE_VERSION}_${architecture}.deb")
