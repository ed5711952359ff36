# A program's stepping build, <target>_stepping (<name>_stepping.wasm): the program's own source
# with a step call before each statement (web/stepping/make_stepping_source.py
# writes it from libclang's view of the source, with the program's own
# include folders and definitions), linked as the program is; and the table
# of its step points and variables, <name>_stepping.steps.json beside
# the module.
# Any program built by add_console_program gets one in the page's build.
set(CONSOLE_STEP_FOLDER ${CMAKE_CURRENT_LIST_DIR}/stepping CACHE INTERNAL "The stepping build's generator and header")

function(add_stepping_build target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(GET sources 0 source)
  cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder})
  cmake_path(GET source FILENAME file)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/stepping/${target})
  get_target_property(output ${target} OUTPUT_NAME)
  if(NOT output)
    set(output ${target})
  endif()
  set(table ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${output}_stepping.steps.json)
  set(includes "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
  set(definitions "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
  add_custom_command(OUTPUT ${out}/${file} ${table}
    COMMAND ${Python3_EXECUTABLE} ${CONSOLE_STEP_FOLDER}/make_stepping_source.py
      --source ${source} --output ${out}/${file} --table ${table} --depfile ${out}/${file}.d
      --compiler ${CMAKE_CXX_COMPILER} --
      --target=${CMAKE_CXX_COMPILER_TARGET} -std=c++20 -fno-exceptions
      "$<$<BOOL:${includes}>:-I$<JOIN:${includes},;-I>>" "$<$<BOOL:${definitions}>:-D$<JOIN:${definitions},;-D>>"
    DEPENDS ${source} ${CONSOLE_STEP_FOLDER}/make_stepping_source.py
    DEPFILE ${out}/${file}.d
    COMMAND_EXPAND_LISTS
    COMMENT "The stepping source of ${target}")
  add_executable(${target}_stepping ${out}/${file})
  set_target_properties(${target}_stepping PROPERTIES OUTPUT_NAME ${output}_stepping)
  get_target_property(libraries ${target} LINK_LIBRARIES)
  target_link_libraries(${target}_stepping PRIVATE ${libraries})
  target_include_directories(${target}_stepping PRIVATE ${CONSOLE_STEP_FOLDER})
  get_target_property(options ${target} COMPILE_OPTIONS)
  if(options)
    target_compile_options(${target}_stepping PRIVATE ${options})  # its warnings too
  endif()
  set_property(TARGET ${target}_stepping PROPERTY CONSOLE_STEP_TABLE ${table})
  set_property(TARGET ${target}_stepping PROPERTY CONSOLE_STEP_SOURCE ${source})
endfunction()
