#!/usr/bin/env bash
# quarv-render --wav: the piece rendered through FluidSynth's file renderer lasts as long
# as the piece at its tempo and is not silent; without a SoundFont it fails with status 1.
set -uo pipefail
render="$QUARV_BUILD_DIR/quarv-render"
font=/usr/share/sounds/sf2/TimGM6mb.sf2
rules="$QUARV_TEST_DATA/gui_player_chords.ls"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# tempo, expected seconds (3072 ticks)
for case in "120 16" "240 8"; do
  set -- $case
  "$render" -q -s 1 --tempo "$1" -o "$work/piece.mid" --wav "$work/piece.wav" --soundfont "$font" "$rules" \
    || fail "tempo $1: exit status $?"
  seconds=$(soxi -D "$work/piece.wav" 2>/dev/null || echo 0)
  awk -v s="$seconds" -v want="$2" 'BEGIN { exit !(s > want - 0.1 && s < want + 0.1) }' \
    || fail "tempo $1: $seconds s instead of $2"
  rms=$(sox "$work/piece.wav" -n stat 2>&1 | awk '/^RMS +amplitude/ { print $3 }')
  awk -v r="${rms:-0}" 'BEGIN { exit !(r > 0.001) }' || fail "tempo $1: silent (RMS $rms)"
done

for run in "--soundfont /nonexistent/gm.sf2" "QUARVSF2=/nonexistent/gm.sf2"; do
  case $run in
    QUARVSF2=*) out=$(env "$run" "$render" -q -s 1 -o "$work/x.mid" --wav "$work/x.wav" "$rules" 2>&1); status=$? ;;
    *) out=$("$render" -q -s 1 -o "$work/x.mid" --wav "$work/x.wav" $run "$rules" 2>&1); status=$? ;;
  esac
  [ "$status" -eq 1 ] || fail "$run: exit status $status"
  grep -q "no SoundFont found" <<<"$out" || fail "$run: said $out"
done

if [ "$failed" -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit "$failed"
