# Run by cpack after every package (and by hand on a folder of release
# files, cmake -DFOLDER=<folder> -DVERSION=<version> -P checksums.cmake):
# SHA256SUMS beside the release files, a line for each file of the release
# in the folder, as sha256sum writes it and sha256sum --check reads it.
# Within cpack, the packages it has just made are still in its work folder
# (CPACK_PACKAGE_FILES), and come to the folder under the same names.
set(made "")
if(NOT DEFINED FOLDER)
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
