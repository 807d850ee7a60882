# In the browser build, skirmora-sim is a node program (tools/skirmora-sim.js and .wasm) with the
# content folder built in at /content: the same battle as the desktop's, for comparing them. It
# is no part of the page, so it stays out of bin/, which holds what the page ships.
if(EMSCRIPTEN)
  set_target_properties(skirmora-sim PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
  target_link_options(skirmora-sim PRIVATE
    "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/content@/content"
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sENVIRONMENT=node
    -sNODERAWFS=0
    -sEXIT_RUNTIME=1)
endif()
