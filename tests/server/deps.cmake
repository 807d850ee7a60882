# The server tests drive the zone directly and start the real server and headless clients.
target_link_libraries(test_server PRIVATE skirmora_server)
target_compile_definitions(test_server PRIVATE SKIRMORA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
add_dependencies(test_server skirmora-server skirmora-online skirmora)
