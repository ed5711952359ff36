# How a console program is linked and installed: the one place that says it.
#
# Statically, so it starts as fast as the system starts a process. One that
# collates in the user's locale (USES_LOCALE) keeps the C library dynamic on
# Linux, as a static one there cannot load any locale but C, and is then
# position-independent like every dynamic program on Debian; the static
# ones are linked at a fixed address. Either way a report's addresses are
# the ones addr2line takes. On Linux every program gets the hardening the
# distribution expects of a program (cmake/hardening.cmake; read-only
# relocations, bound now).
#
# On Windows a program carries a manifest and its version information, and
# is shipped stripped: its debug information goes into <name>.debug beside
# it, which the cross tools' addr2line finds from the program.
#
# What the error reports need of any program (frame pointers; on Windows an
# image that is never moved, and a static link) comes with console_runtime
# itself.
option(CONSOLE_STATIC_PROGRAMS "Link the programs statically (the locale's programs: their C++ libraries)" ON)

function(add_console_program name)
  cmake_parse_arguments(PARSE_ARGV 1 program "USES_LOCALE" "DESCRIPTION" "")
  # The target by the project's prefix, the program by its own name.
  set(target console_${name})
  add_executable(${target} ${name}/${name}.cpp)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name})
  target_link_libraries(${target} PRIVATE ${program_UNPARSED_ARGUMENTS})
  console_strict_warnings(${target})
  if(CONSOLE_RUNTIME_INSTALL AND CONSOLE_RUNTIME_PROGRAMS)
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
  endif()
  if(WIN32)
    windows_program_resources(${target} ${name} "${program_DESCRIPTION}")
    split_windows_debug_information(${target} ${name})
  elseif(WASI)
    # A module: linked as WebAssembly always is, nothing to harden; the page
    # (web/) shows it with its source and description.
    set_property(GLOBAL APPEND PROPERTY CONSOLE_PAGE_PROGRAMS ${name})
    set_property(GLOBAL PROPERTY CONSOLE_PAGE_SOURCE_${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}/${name}.cpp)
    set_property(GLOBAL PROPERTY CONSOLE_PAGE_DESCRIPTION_${name} "${program_DESCRIPTION}")
    return()
  else()
    console_hardened(${target})
    target_link_options(${target} PRIVATE -Wl,-z,relro,-z,now)
  endif()
  if(NOT CONSOLE_STATIC_PROGRAMS)
    return()
  endif()
  if(program_USES_LOCALE AND NOT WIN32)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  elseif(NOT WIN32)
    target_compile_options(${target} PRIVATE -fno-pie)
    target_link_options(${target} PRIVATE -static)  # at a fixed address, as -static links
  endif()
endfunction()

# The manifest (run as the invoker; the Windows versions it is made for) and
# the version information, from the templates in cmake/templates/.
function(windows_program_resources target name description)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${name}_resources)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/templates/program.manifest.in ${folder}/${name}.manifest @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/templates/program.rc.in ${folder}/${name}.rc @ONLY)
  target_sources(${target} PRIVATE ${folder}/${name}.rc)
  set_property(SOURCE ${folder}/${name}.rc APPEND PROPERTY OBJECT_DEPENDS ${folder}/${name}.manifest)
endfunction()

# The debug information into <name>.debug, the program stripped and pointed
# at it; the .debug files go into a ZIP of their own (component debug). The
# tools write the header anew, its time stamp the release's.
function(split_windows_debug_information target name)
  set(tools ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${CONSOLE_SOURCE_DATE_EPOCH})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${tools} ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE_NAME:${target}> ${name}.debug
    COMMAND ${tools} ${CMAKE_STRIP} --strip-all $<TARGET_FILE_NAME:${target}>
    COMMAND ${tools} ${CMAKE_OBJCOPY} --add-gnu-debuglink=${name}.debug $<TARGET_FILE_NAME:${target}>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
    VERBATIM)
  if(CONSOLE_RUNTIME_INSTALL AND CONSOLE_RUNTIME_PROGRAMS)
    install(FILES $<TARGET_FILE_DIR:${target}>/${name}.debug DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT debug)
  endif()
endfunction()
