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

# Runs `test` in the prepared prefix.
function(use_wine_prefix test)
  set_tests_properties(${test} PROPERTIES
    ENVIRONMENT "${wine_test_environment}"
    FIXTURES_REQUIRED wine_prefix)
endfunction()
