# The Windows build's tests run under wine: quiet, without a display, and in
# a prefix of the build's own that one setup test prepares before any
# program starts (the first start of a fresh prefix takes seconds).
set(WINE_TEST_PREFIX ${PROJECT_BINARY_DIR}/wine-prefix)
set(wine_test_environment
  WINEPREFIX=${WINE_TEST_PREFIX}
  WINEDEBUG=-all
  WINEDLLOVERRIDES=mscoree,mshtml=  # no offers to install .NET or a browser engine
  DISPLAY=)

add_test(NAME wine.prefix COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init)
set_tests_properties(wine.prefix PROPERTIES
  ENVIRONMENT "${wine_test_environment}"
  FIXTURES_SETUP wine_prefix)

# One wine server for the whole run, started once the prefix is ready and
# persistent until the last test has ended: a server that shuts down (as it does soon after its last program)
# while the next program connects resets that connection, and the program
# never starts.
find_program(WINESERVER wineserver REQUIRED)
# (It leaves the test's output behind it, so that CTest does not wait for it.)
add_test(NAME wine.server COMMAND sh -c "\"$0\" --persistent </dev/null >/dev/null 2>&1" ${WINESERVER})
add_test(NAME wine.server.end COMMAND sh -c "\"$0\" --kill || true" ${WINESERVER})  # one already gone is no failure
set_tests_properties(wine.server wine.server.end PROPERTIES ENVIRONMENT "${wine_test_environment}")
set_tests_properties(wine.server PROPERTIES FIXTURES_SETUP wine_server FIXTURES_REQUIRED wine_prefix)
set_tests_properties(wine.server.end PROPERTIES FIXTURES_CLEANUP wine_server)

# Runs `test` in the prepared prefix.
function(use_wine_prefix test)
  set_tests_properties(${test} PROPERTIES
    ENVIRONMENT "${wine_test_environment}"
    FIXTURES_REQUIRED "wine_prefix;wine_server")
endfunction()
