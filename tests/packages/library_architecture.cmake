# Read after the consumer's project() (CMAKE_PROJECT_INCLUDE): the library
# architecture of another distribution, none (most of them) or another
# one, in place of the one CMake found here, so that find_package looks
# where it would look there.
set(CMAKE_LIBRARY_ARCHITECTURE "${LIBRARY_ARCHITECTURE}")
