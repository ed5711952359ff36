# The CMake package an installed runtime is found by:
# find_package(console_runtime) gives console_runtime::console_runtime and
# phone_book::phone_book, the names the build uses too.
include(CMakePackageConfigHelpers)

set(package_destination ${CMAKE_INSTALL_LIBDIR}/cmake/console_runtime)
install(EXPORT console_runtime NAMESPACE console_runtime:: FILE console_runtime-targets.cmake
  DESTINATION ${package_destination} COMPONENT development)
install(EXPORT phone_book NAMESPACE phone_book:: FILE phone_book-targets.cmake
  DESTINATION ${package_destination} COMPONENT development)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/console_runtimeConfig.cmake.in
  ${PROJECT_BINARY_DIR}/console_runtimeConfig.cmake
  INSTALL_DESTINATION ${package_destination})
# A program written against 1.x builds with any later 1.x.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/console_runtimeConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/console_runtimeConfig.cmake ${PROJECT_BINARY_DIR}/console_runtimeConfigVersion.cmake
  DESTINATION ${package_destination} COMPONENT development)
