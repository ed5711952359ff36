# Warnings: every target of the project gets the common set; the runtime, the
# phone book and the programs, the code that ships, the strict one too. The
# presets make every warning an error (CMAKE_COMPILE_WARNING_AS_ERROR).
add_compile_options(-Wall -Wextra)

function(console_strict_warnings target)
  target_compile_options(${target} PRIVATE -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast -Wpedantic)
endfunction()
