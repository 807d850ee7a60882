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
# A campaign battle played through the screens by the real game, its code taken from the game's
# report, then replayed by `skirmora --battle CODE`: the same frames and the same state hash.
add_test(NAME skirmora_battle_code_replays_the_played_battle
  COMMAND sh -c "out=$(\"$0\" --fresh --script \"$1\") || { echo \"$out\"; exit 1; }; \
    code=$(echo \"$out\" | sed -n 's/^skirmora: last battle code //p'); \
    played=$(echo \"$out\" | sed -n 's/^skirmora: battle 1: .*state hash \\([0-9a-f]*\\).*/\\1/p'); \
    [ -n \"$code\" ] && [ -n \"$played\" ] || { echo \"no code or hash in: $out\"; exit 1; }; \
    replay=$(\"$0\" --battle \"$code\" | tail -1) || exit 1; \
    echo \"played $played, replayed: $replay\"; echo \"$replay\" | grep -q \"\\\"state_hash\\\": \\\"$played\\\"\""
    $<TARGET_FILE:skirmora> ${SKIRMORA_CONTENT_DIR}/Scripts/ShareBattle.txt)
set_tests_properties(skirmora_battle_code_replays_the_played_battle PROPERTIES
  ENVIRONMENT "SKIRMORA_CONTENT=${SKIRMORA_CONTENT_DIR};ALSOFT_DRIVERS=null;SKIRMORA_PREFS=:memory:;SKIRMORA_QUIET=1")
