# The page's release archive, console-page-<version>.zip: the built page in
# a folder of its own, which any web server serves as it is (the README's
# "In a browser"). Its install component is `page` (web/CMakeLists.txt).
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME console-page-${PROJECT_VERSION})  # also the folder it unpacks into
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL page)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_ARCHIVE_PAGE_FILE_NAME console-page-${PROJECT_VERSION})
