# The platform's backends. host/platform/native/ holds the desktop's (a GLFW window, EGL
# off-screen contexts, SQLite saved state) and host/platform/web/ the browser's (the page's
# canvas and WebGL 2, its pointers and back key, its IndexedDB store); host/CMakeLists.txt compiles the
# one for this build. Sound goes through OpenAL on both: OpenAL Soft on the desktop, the
# browser's Web Audio through emscripten's OpenAL; the online client's socket through
# emscripten's WebSocket library.
if(EMSCRIPTEN)
  target_link_options(skirmora_host PUBLIC -sUSE_WEBGL2=1 -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -lopenal
                      -lwebsocket.js)
  # The saved state's page side (IndexedDB, read before main runs): PrefsWeb.cpp calls it.
  set(prefs_web_js ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/PrefsWeb.js)
  target_link_options(skirmora_host PUBLIC "SHELL:--pre-js ${prefs_web_js}")
  set_property(TARGET skirmora_host APPEND PROPERTY INTERFACE_LINK_DEPENDS ${prefs_web_js})
else()
  find_package(glfw3 REQUIRED)
  target_link_libraries(skirmora_host PUBLIC glfw openal sqlite3)
endif()
