# Drawing: OpenGL through GLVND's libOpenGL (any context, GLX or EGL) and EGL for off-screen
# contexts without a display server; in the browser, WebGL 2 (host/platform/deps.cmake).
# stb is header-only (compiled into Texture.cpp).
if(NOT EMSCRIPTEN)
  set(OpenGL_GL_PREFERENCE GLVND)
  find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
  target_link_libraries(skirmora_host PUBLIC OpenGL::OpenGL OpenGL::EGL)
endif()
