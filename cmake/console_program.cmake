# How a console program is linked: the one place that says it.
#
# Statically, so it starts as fast as the system starts a process. One that
# collates in the user's locale (USES_LOCALE) keeps the C library dynamic on
# Linux: a static one there cannot load any locale but C. What the error
# reports need of a program (frame pointers, a fixed image address) comes
# with console_runtime itself.
option(CONSOLE_STATIC_PROGRAMS "Link the programs statically, at a fixed address" ON)

function(add_console_program name)
  cmake_parse_arguments(PARSE_ARGV 1 program "USES_LOCALE" "" "")
  add_executable(${name} ${name}/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${program_UNPARSED_ARGUMENTS})
  console_strict_warnings(${name})
  if(NOT CONSOLE_STATIC_PROGRAMS)
    return()
  endif()
  if(program_USES_LOCALE AND NOT WIN32)
    target_link_options(${name} PRIVATE -static-libstdc++ -static-libgcc)
  else()
    target_link_options(${name} PRIVATE -static)
  endif()
endfunction()
