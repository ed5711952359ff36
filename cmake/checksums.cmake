# SHA256SUMS beside the release files: a line for each file of the release
# in the folder, as sha256sum writes it and sha256sum --check reads it. Run
# by cpack after every archive, and for files made otherwise (the .deb
# files) by hand:
#   cmake -DFOLDER=build/packages -P cmake/checksums.cmake
# Within cpack, the archives it has just made are still in its work folder
# (CPACK_PACKAGE_FILES), and come to the folder under the same names.
set(made "")
if(DEFINED FOLDER)
  file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/../CMakeLists.txt" project REGEX "^project\\(console_programs VERSION ")
  string(REGEX REPLACE ".* VERSION ([0-9.]+) .*" "\\1" VERSION "${project}")
else()
  set(FOLDER "${CPACK_PACKAGE_DIRECTORY}")
  set(VERSION "${CPACK_PACKAGE_VERSION}")
  set(made ${CPACK_PACKAGE_FILES})
endif()
# The files of this release, named with its version (not an earlier one's, nor SHA256SUMS itself).
file(GLOB present LIST_DIRECTORIES false "${FOLDER}/*-${VERSION}[-_.]*" "${FOLDER}/*_${VERSION}_*")
set(files "")
foreach(path IN LISTS made present)
  get_filename_component(name "${path}" NAME)
  if(NOT DEFINED path_of_${name})
    set(path_of_${name} "${path}")
    list(APPEND files "${name}")
  endif()
endforeach()
list(SORT files)
set(sums "")
foreach(name IN LISTS files)
  file(SHA256 "${path_of_${name}}" sum)
  string(APPEND sums "${sum}  ${name}\n")
endforeach()
file(WRITE "${FOLDER}/SHA256SUMS" "${sums}")
