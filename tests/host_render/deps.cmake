# The pictures once more through an OpenGL ES 3.0 context: the shaders must stay within the
# subset a browser (WebGL 2) accepts.
add_test(NAME host_render_pictures_gles COMMAND test_host_render --gtest_filter=Capture.*)
set_tests_properties(host_render_pictures_gles PROPERTIES
  ENVIRONMENT "SKIRMORA_GLES=1;SKIRMORA_CONTENT=${SKIRMORA_CONTENT_DIR}")
