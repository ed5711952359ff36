# WebAssembly (wasm32-wasi), built with Debian's clang 19 and its wasm32 C
# and C++ libraries, and run under node's WASI by web/run_in_node.mjs.
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})  # Platform/WASI.cmake

set(CMAKE_C_COMPILER clang-19)
set(CMAKE_CXX_COMPILER clang++-19)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_AR llvm-ar-19)
set(CMAKE_RANLIB llvm-ranlib-19)
set(CMAKE_ADDR2LINE llvm-addr2line-19)

# No exceptions: Debian's wasm32 C++ ABI library cannot catch them.
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions")
# clang's driver runs binaryen's wasm-opt at link where it is installed,
# which inlines the program's main into _start and so drops its frames;
# -O0 as the link's last flag keeps it from running. The memory is the
# host's, as large at the start as it may grow (node's WASI fails after a
# memory grows); the host's maximum stands in for an address-space limit.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--import-memory -Wl,--export-memory -Wl,--max-memory=1073741824 -O0")

set(CMAKE_CROSSCOMPILING_EMULATOR node;--no-warnings;${CMAKE_CURRENT_LIST_DIR}/../web/run_in_node.mjs)
