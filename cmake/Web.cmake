# The browser build (scripts/web): the game compiled by emscripten into
# build-web/bin/skirmora.{html,js,wasm,data}. The content folder is packed into the .data file
# and appears at /content in the page's file system; the page shell is web/shell.html.
set(SKIRMORA_TESTS OFF CACHE BOOL "Build the tests" FORCE)
set(SKIRMORA_BENCH OFF CACHE BOOL "Build the benchmarks" FORCE)
set(SKIRMORA_CONTENT_DIR /content)
set(CMAKE_EXECUTABLE_SUFFIX ".html")

# Debian's header-only libraries (nlohmann-json, stb) live in /usr/include beside glibc's
# headers, which must stay out of a WebAssembly build: a folder of links shows only them.
set(web_include ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${web_include})
foreach(lib nlohmann stb)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "The browser build needs /usr/include/${lib} (scripts/setup installs it)")
  endif()
  file(CREATE_LINK /usr/include/${lib} ${web_include}/${lib} SYMBOLIC)
endforeach()
include_directories(SYSTEM ${web_include})

# Content and save files are parsed with exceptions for their errors: WebAssembly's own.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# A routine that hands over to another resumes it in a tail call (clang 14 requires the
# feature for coroutines' symmetric transfer); every current browser has it.
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
# Only those must-tail transfers, though: clang 14 turns an ordinary call in tail position into a
# tail call even when it hands over a struct by value, and frees the caller's frame, where that
# struct's copy lives, before the callee reads it. (A shot spawned through such a call flew
# from where its own rotation's numbers put it.) Coroutines keep their transfers; nothing else
# is made a tail call.
add_compile_options(-fno-optimize-sibling-calls)
# clang 14 has coroutines under std::experimental only (host/core/Coro.h picks them): the
# warning that LLVM 15 drops them says nothing for this compiler.
add_compile_options(-Wno-deprecated-experimental-coroutine)
