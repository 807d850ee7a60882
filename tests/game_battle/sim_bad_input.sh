#!/bin/sh
# Bad flags and bad files given to both apps: each exits 2 with one line on stderr, never hangs,
# crashes or runs. Usage: sim_bad_input.sh SKIRMORA_SIM SKIRMORA WORKDIR
sim="$1" game="$2" work="$3"
mkdir -p "$work"
fifo="$work/army.fifo"
rm -f "$fifo" && mkfifo "$fifo"
printf '{"player": [{"kind": "Knight", "x": 1e39, "z": 0}], "enemy": []}' >"$work/inf.json"
printf '{"player": [{"kind": "Knight", "quad": "FrontTop", "column": 4294967296, "row": 0}], "enemy": []}' >"$work/wrap.json"
printf '{"player": [{"kind": "Knight", "x": -5000, "z": 0}], "enemy": [{"kind": "Knight", "x": 5, "z": 0}]}' >"$work/far.json"
printf '{"player": [{"kind": "Knight", "x": -5, "z": 0}], "enemy": [{"kind": "Knight", "x": 5, "z": 0}]}' >"$work/ok.json"
failed=0
check() {
  out="$(timeout 60 "$@" 2>"$work/err" </dev/null)"
  code=$?
  lines="$(wc -l <"$work/err")"
  if [ "$code" -ne 2 ] || [ "$lines" -ne 1 ] || [ -n "$out" ]; then
    echo "FAIL (exit $code, $lines stderr lines): $*" >&2
    cat "$work/err" >&2
    failed=1
  fi
}
check "$sim" --profile --percent 0.5 --sides 1e9
check "$sim" --profile --percent 0.5 --sides 1e4
check "$sim" --matchup Knight Viking --gold 1e12
check "$sim" --matchup Knight Viking --gold 1000 --runs 1e12
check "$sim" --army "$work/inf.json" --dt 1e-9
check "$sim" --matchup Knight Viking --gold 1000 --seed 1.5
check "$sim" --profile --percent 0.5 --bogus
check "$sim" --balance /dev/null
check "$sim" --army /dev/zero
check "$sim" --army "$fifo"
check "$sim" --army "$work"
check "$sim" --army "$work/inf.json"
check "$sim" --army "$work/wrap.json"
check "$sim" --army "$work/far.json"
check "$sim" --army "$work/ok.json" --trace /dev/full
check "$sim" --matchup Knight Viking --gold 1000 --runs 2 --trace /dev/full
check "$game" --at nonsense --units abc
check "$game" --units 200000
check "$game" --orbit 1,2,nan
check "$game" --size 320x180junk
check "$game" --script /dev/zero
check "$game" --script "$fifo"
check "$game" --script "$work"
rm -f "$fifo"
exit $failed
