# The packages an installed runtime is found by: the CMake package
# (find_package(console_runtime) gives console_runtime::console_runtime and
# console_runtime::phone_book, one export set) and a pkg-config file for
# each library. The build tree is a CMake package too: console_runtime_DIR
# set to it finds the targets as built.
include(CMakePackageConfigHelpers)

set(package_destination ${CMAKE_INSTALL_LIBDIR}/cmake/console_runtime)
install(EXPORT console_runtime NAMESPACE console_runtime:: FILE console_runtime-targets.cmake
  DESTINATION ${package_destination} COMPONENT development)
export(EXPORT console_runtime NAMESPACE console_runtime:: FILE ${PROJECT_BINARY_DIR}/console_runtime-targets.cmake)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/templates/console_runtimeConfig.cmake.in
  ${PROJECT_BINARY_DIR}/console_runtimeConfig.cmake
  INSTALL_DESTINATION ${package_destination})
# A program written against 1.x builds with any later 1.x.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/console_runtimeConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/console_runtimeConfig.cmake ${PROJECT_BINARY_DIR}/console_runtimeConfigVersion.cmake
  DESTINATION ${package_destination} COMPONENT development)

# pkg-config: the same flags the CMake targets carry, from wherever the
# install tree was unpacked (the .tar.gz and the ZIP are relocatable).
file(RELATIVE_PATH pkgconfig_to_prefix /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" pkgconfig_to_prefix "${pkgconfig_to_prefix}")
list(JOIN CONSOLE_RUNTIME_USAGE_COMPILE " " pkgconfig_cflags)
list(JOIN CONSOLE_RUNTIME_USAGE_LINK " " pkgconfig_libs)
foreach(library IN ITEMS console_runtime console_runtime-phone_book)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/templates/${library}.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/${library}.pc
    @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${library}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
    COMPONENT development)
endforeach()
