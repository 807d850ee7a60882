# The scripted watch of a campaign battle through the match flow, wide and upright: the five
# camera pictures written and no two alike (skipped where there is no graphics context).
foreach(size 480x270 270x585)
  add_test(NAME skirmora_watch_script_${size}
    COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1\" && \"$0\" --fresh --size $2 --script \"$3\" --shots \"$1\" || exit $?; \
      set -- \"$1\"/camera-*.png; [ -e \"$1\" ] || exit 77; [ $# -eq 5 ] || { echo \"expected 5 pictures, got $#\"; exit 1; }; \
      for a; do for b; do [ \"$a\" = \"$b\" ] || ! cmp -s \"$a\" \"$b\" || { echo \"$a and $b are the same\"; exit 1; }; done; done"
      $<TARGET_FILE:skirmora> ${CMAKE_BINARY_DIR}/watch_script_${size} ${size} ${SKIRMORA_CONTENT_DIR}/Scripts/Watch.txt)
  set_tests_properties(skirmora_watch_script_${size} PROPERTIES SKIP_RETURN_CODE 77
    ENVIRONMENT "SKIRMORA_CONTENT=${SKIRMORA_CONTENT_DIR};ALSOFT_DRIVERS=null;SKIRMORA_PREFS=:memory:;SKIRMORA_QUIET=1")
endforeach()
