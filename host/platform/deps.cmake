# The platform's backends. host/platform/native/ holds the desktop's (a GLFW window, EGL
# off-screen contexts, SQLite saved state) and host/platform/web/ the browser's (the page's
# canvas and WebGL 2, its pointers and back key, its storage); host/CMakeLists.txt compiles the
# one for this build. Sound goes through OpenAL on both: OpenAL Soft on the desktop, the
# browser's Web Audio through emscripten's OpenAL; the online client's socket through
# emscripten's WebSocket library.
if(EMSCRIPTEN)
  target_link_options(skirmora_host PUBLIC -sUSE_WEBGL2=1 -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -lopenal
                      -lwebsocket.js)
else()
  find_package(glfw3 REQUIRED)
  target_link_libraries(skirmora_host PUBLIC glfw openal sqlite3)
endif()
