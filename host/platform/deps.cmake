# The window and its input come from GLFW (desktop builds).
find_package(glfw3 REQUIRED)
target_link_libraries(skirmora_host PUBLIC glfw)
