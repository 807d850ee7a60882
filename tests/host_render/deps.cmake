# The pictures once more through an OpenGL ES 3.0 context: the shaders must stay within the
# subset a browser (WebGL 2) accepts.
add_test(NAME host_render_pictures_gles COMMAND test_host_render --gtest_filter=Capture.*)
set_tests_properties(host_render_pictures_gles PROPERTIES
  ENVIRONMENT "SKIRMORA_GLES=1;SKIRMORA_CONTENT=${SKIRMORA_CONTENT_DIR}")

# The screenshot tool end to end: a seeded battle two seconds in, written without a display.
add_test(NAME skirmora_screenshot
  COMMAND skirmora --screenshot ${CMAKE_BINARY_DIR}/skirmora_screenshot_test.png --at 2 --size 320x180 --units 20)
set_tests_properties(skirmora_screenshot PROPERTIES SKIP_RETURN_CODE 77
  ENVIRONMENT "SKIRMORA_CONTENT=${SKIRMORA_CONTENT_DIR}")

# The main menu's look the same way: its stage and duel through the menu camera.
add_test(NAME skirmora_menu_screenshot
  COMMAND skirmora --menu --screenshot ${CMAKE_BINARY_DIR}/skirmora_menu_screenshot_test.png --at 2 --size 320x180)
set_tests_properties(skirmora_menu_screenshot PROPERTIES SKIP_RETURN_CODE 77
  ENVIRONMENT "SKIRMORA_CONTENT=${SKIRMORA_CONTENT_DIR}")

# The gallery end to end: every kind of both sides in one picture, and a portrait per kind.
add_test(NAME skirmora_gallery
  COMMAND skirmora-gallery --grid ${CMAKE_BINARY_DIR}/skirmora_gallery_test.png --size 320x180
          --portraits ${CMAKE_BINARY_DIR}/skirmora_gallery_portraits --px 32)
set_tests_properties(skirmora_gallery PROPERTIES SKIP_RETURN_CODE 77
  ENVIRONMENT "SKIRMORA_CONTENT=${SKIRMORA_CONTENT_DIR}")
