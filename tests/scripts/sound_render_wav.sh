#!/usr/bin/env bash
# quarv-render --wav: the piece rendered through FluidSynth lasts as long
# as the piece at its tempo and then as long as its last notes ring (ending below
# -90 dBFS, at most 10 s more), is not silent, normalised to -1 dBFS or at the fixed gain
# asked for; without a SoundFont it fails with status 1.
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
  awk -v s="$seconds" -v want="$2" 'BEGIN { exit !(s > want + 0.1 && s <= want + 10) }' \
    || fail "tempo $1: $seconds s, not $2 s and a tail of at most 10 s"
  end=$(sox "$work/piece.wav" -n trim -0.05 stat 2>&1 | awk '/^Maximum amplitude/ { print $3 }')
  awk -v e="${end:-1}" 'BEGIN { exit !(e <= 0.0000317) }' || fail "tempo $1: ends at $end, above -90 dBFS"
  rms=$(sox "$work/piece.wav" -n stat 2>&1 | awk '/^RMS +amplitude/ { print $3 }')
  awk -v r="${rms:-0}" 'BEGIN { exit !(r > 0.001) }' || fail "tempo $1: silent (RMS $rms)"
done

# The loudest sample lands at -1 dBFS (0.891 of full scale), whatever the synthesizer's
# own level; --gain DB instead scales that own level: 0 dB is it, -6 dB half of it.
peak() { sox "$1" -n stat 2>&1 | awk '/^Maximum amplitude/ { max = $3 } /^Minimum amplitude/ { min = -$3 }
  END { print (max > min ? max : min) }'; }
rules_dense="$QUARV_SOURCE_DIR/examples/voices.ls"
"$render" -q -s 1 -o "$work/dense.mid" --wav "$work/dense.wav" --soundfont "$font" "$rules_dense" \
  || fail "normalised: exit status $?"
p=$(peak "$work/dense.wav")
awk -v p="$p" 'BEGIN { exit !(p > 0.885 && p < 0.897) }' || fail "normalised peak $p, not -1 dBFS"
cp "$work/dense.mid" "$work/first.mid"
for gain in 0 -6; do
  "$render" -q -s 1 -o "$work/dense.mid" --wav "$work/gain$gain.wav" --gain "$gain" --soundfont "$font" \
    "$rules_dense" || fail "--gain $gain: exit status $?"
  cmp -s "$work/first.mid" "$work/dense.mid" || fail "--gain $gain changed the MIDI file"
done
p0=$(peak "$work/gain0.wav"); p6=$(peak "$work/gain-6.wav")
awk -v a="$p0" -v b="$p6" 'BEGIN { r = b / a; exit !(a > 0.001 && a < 0.3 && r > 0.49 && r < 0.51) }' \
  || fail "--gain 0 peak $p0, --gain -6 peak $p6"
# The quieter rendering reaches -90 dBFS sooner: its tail is not longer.
awk -v a="$(soxi -D "$work/gain0.wav")" -v b="$(soxi -D "$work/dense.wav")" 'BEGIN { exit !(a <= b) }' \
  || fail "--gain 0 rings longer than the normalised rendering"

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
