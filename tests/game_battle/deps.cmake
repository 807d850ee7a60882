# The apps end to end with the bad flags and files that once crashed, hung or ran anyway.
add_test(NAME skirmora_bad_input
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/game_battle/sim_bad_input.sh $<TARGET_FILE:skirmora-sim>
          $<TARGET_FILE:skirmora> ${CMAKE_BINARY_DIR}/bad_input_work)
set_tests_properties(skirmora_bad_input PROPERTIES
  ENVIRONMENT "SKIRMORA_CONTENT=${SKIRMORA_CONTENT_DIR};SKIRMORA_QUIET=1;ALSOFT_DRIVERS=null;SKIRMORA_PREFS=:memory:")
