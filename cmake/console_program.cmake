# How a console program is linked and installed: the one place that says it.
#
# Statically, so it starts as fast as the system starts a process, and on
# Linux at a fixed address, so a report's locations are its addresses as
# they run. One that collates in the user's locale (USES_LOCALE) keeps the C
# library dynamic on Linux: a static one there cannot load any locale but C.
# What the error reports need of any program (frame pointers; on Windows an
# image that is never moved) comes with console_runtime itself.
option(CONSOLE_STATIC_PROGRAMS "Link the programs statically, at a fixed address" ON)

function(add_console_program name)
  cmake_parse_arguments(PARSE_ARGV 1 program "USES_LOCALE" "" "")
  add_executable(${name} ${name}/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${program_UNPARSED_ARGUMENTS})
  console_strict_warnings(${name})
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
  if(NOT CONSOLE_STATIC_PROGRAMS)
    return()
  endif()
  if(NOT WIN32)
    target_compile_options(${name} PRIVATE -fno-pie)
    target_link_options(${name} PRIVATE -no-pie)
  endif()
  if(program_USES_LOCALE AND NOT WIN32)
    target_link_options(${name} PRIVATE -static-libstdc++ -static-libgcc)
  else()
    target_link_options(${name} PRIVATE -static)
  endif()
endfunction()
