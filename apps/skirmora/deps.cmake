# In the browser the game is a page: bin/skirmora.html (the shell, web/shell.html), .js, .wasm,
# and .data, which holds the content folder at /content.
if(EMSCRIPTEN)
  target_link_options(skirmora PRIVATE
    --shell-file ${CMAKE_SOURCE_DIR}/web/shell.html
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
    -sMINIFY_HTML=0
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sENVIRONMENT=web
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_skirmora_web_back,_skirmora_web_locate
    -sEXPORTED_RUNTIME_METHODS=ccall)
  set_property(TARGET skirmora APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/shell.html)
  # The benchmark page beside the game (web/bench.mjs opens it).
  add_custom_command(TARGET skirmora POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/bench.html $<TARGET_FILE_DIR:skirmora>/bench.html)
endif()
