# The hardening Debian builds its packages with, for the code that ships:
# the runtime and the phone book (whose C library calls a program links)
# as well as the programs. A stack protector in every function with an
# array, probes that keep a large frame from stepping over the guard page,
# and fortified C library calls, which need the optimizer and are left to
# the sanitizers where those check the same calls. The programs' linking
# (read-only relocations, bound now) is in console_program.cmake.
#
# Linux only: mingw's stack protector and fortified calls live in a
# library of their own, which a Windows program would have to carry.
function(console_hardened target)
  if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
  endif()
  target_compile_options(${target} PRIVATE -fstack-protector-strong -fstack-clash-protection)
  # A builder's flags that choose a fortify level of their own keep it.
  if(NOT CONSOLE_SANITIZE AND NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
    target_compile_definitions(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  endif()
endfunction()
