# In the browser build, skirmora-sim is a node program (bin/skirmora-sim.js and .wasm) with the
# content folder built in at /content: the same battle as the desktop's, for comparing them.
if(EMSCRIPTEN)
  set_target_properties(skirmora-sim PROPERTIES SUFFIX ".js")
  target_link_options(skirmora-sim PRIVATE
    "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/content@/content"
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sENVIRONMENT=node
    -sNODERAWFS=0
    -sEXIT_RUNTIME=1)
endif()
