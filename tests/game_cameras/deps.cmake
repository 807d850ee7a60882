# The scripted look through the five cameras: every picture written, and no two alike.
add_test(NAME skirmora_camera_tour
  COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1\" && \"$0\" --camera-tour \"$1\" --at 5 --size 480x270 || exit $?; \
    set -- \"$1\"/camera-*.png; [ $# -eq 5 ] || { echo \"expected 5 pictures, got $#\"; exit 1; }; \
    for a; do for b; do [ \"$a\" = \"$b\" ] || ! cmp -s \"$a\" \"$b\" || { echo \"$a and $b are the same\"; exit 1; }; done; done"
    $<TARGET_FILE:skirmora> ${CMAKE_BINARY_DIR}/camera_tour)
set_tests_properties(skirmora_camera_tour PROPERTIES SKIP_RETURN_CODE 77
  ENVIRONMENT "SKIRMORA_CONTENT=${SKIRMORA_CONTENT_DIR};ALSOFT_DRIVERS=null;SKIRMORA_PREFS=:memory:;SKIRMORA_QUIET=1")
