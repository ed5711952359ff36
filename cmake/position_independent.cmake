# A library's code that links into any program, position-independent or
# not, and into a shared library of the user's; the report learns at run
# time whether the image was moved. Its calls within itself stay direct, as
# no other definition may take the place of the runtime's own.
function(console_position_independent target)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_compile_options(${target} PRIVATE -fno-semantic-interposition)
endfunction()
