# SPDX-License-Identifier: MIT
# The signals of --signal in test.wav, frame by frame against the independent
# model (support/check_signals.py) at every width, mono, stereo and more
# channels, with mute and invert and a walk; what an analyser shows of the
# pink noises and the sweeps; the seed; the levels' lines on stderr and the
# refusals.
source "$(dirname "$0")/lib.bash"
SIGNAL_CHECK=$(dirname "$SAMPLE_CHECK")/check_signals.py

cases=(
  "/a0/r1/b8/c1/s48000 --signal=white"
  "/a0/r1/b16/s44100/i2 --signal=white --seed=42 --rms=-10.25"
  "/a0/r1/b32/s192000/m1 --signal=white --seed=18446744073709551615 --rms=-1.76"
  "/a0/r1/b24/s96000/i1 --signal=pink"
  "/a0/r1/b16/c1/s44100 --signal=pink --rms=-6 --seed=7"
  "/a0/r1/b8/s22050/m2 --signal=pink --seed=3"
  "/a0/r1/b16/s48000/v6/i1 --signal=sweep --sweep-seconds=0.4"
  "/a0/r1/b24/c1/s96000 --signal=sweep --sweep-law=linear --from=1000 --to=30000 --sweep-seconds=0.3"
  "/a0/r1/b32/s192000/i3 --signal=sweep --from=20000 --to=100 --sweep-seconds=0.25"
  "/a0/r1/b8/c1/s8000/v3 --signal=sweep --sweep-law=linear --from=3000 --to=20 --sweep-seconds=0.2"
  "/a0/r1/b16/s48000/v10/m2 --signal=smpte-imd"
  "/a0/r1/b32/c1/s192000 --signal=smpte-imd"
  "/a0/r1/b24/s96000/i3/v1 --signal=ccif-imd"
  "/a0/r1/b8/c1/s44100 --signal=ccif-imd"
  # The lowest rates the two-tones take: one above twice their top tone.
  "/a0/r1/b24/s14001 --signal=smpte-imd"
  "/a0/r1/b16/c1/s40001 --signal=ccif-imd"
  "/a0/r1/b16/s48000 --signal=jtest"
  "/a0/r1/b24/c1/s96000/v6 --signal=jtest"
  "/a0/r1/b8/s44100/i1 --signal=jtest"
  "/a0/r1/b32/s192000/m1 --signal=jtest"
  # More channels, each muted or inverted on its own, and a walk.
  "/a0/r1/b24/c6/s48000 --signal=pink --mute=3 --invert=6"
  "/a0/r1/b16/c8/s44100 --signal=sweep --sweep-seconds=0.3 --invert=2,7 --mute=8"
  "/a0/r3/b16/c3/s22050 --signal=white --walk=0.9 --invert=2"
  # The periodic pink noise: stereo shorter than its period; its lines at the
  # shortest, the default and the longest period, each past one period.
  "/a0/r1/b24/s48000/i2 --signal=pink-pn"
  "/a0/r1/b16/c1/s96000 --signal=pink-pn --period=4096 --seed=9 --rms=-12 --analyse"
  "/a0/r3/b32/c1/s44100 --signal=pink-pn --analyse"
  "/a0/r11/b24/c1/s96000 --signal=pink-pn --period=1048576 --analyse"
  # Pink noise's bands over one period and past it at the rates an analyser
  # is used at; sweeps that end well inside the recording.
  "/a0/r12/b32/c1/s44100 --signal=pink --analyse"
  "/a0/r12/b24/c1/s48000 --signal=pink --analyse"
  "/a0/r12/b32/c1/s88200 --signal=pink --seed=5 --analyse"
  "/a0/r12/b24/c1/s96000 --signal=pink --analyse"
  "/a0/r12/b32/c1/s176400 --signal=pink --analyse"
  "/a0/r12/b32/c1/s192000 --signal=pink --rms=-20 --analyse"
  "/a0/r2/b16/c1/s48000 --signal=sweep --from=100 --to=10000 --sweep-seconds=1.5 --analyse"
  "/a0/r2/b16/c1/s48000 --signal=sweep --from=15000 --to=50 --sweep-seconds=1.5 --analyse"
  "/a0/r2/b16/c1/s48000 --signal=sweep --sweep-law=linear --sweep-seconds=1.5 --analyse"
  "/a0/r2/b24/c1/s96000 --signal=sweep --sweep-law=linear --from=20000 --to=200 --analyse"
  # Decorrelated: each channel its own stream, every pair below 0.05 over a
  # period, each pink channel's bands or lines still on the slope.
  "/a0/r1/b16/c4/s44100 --signal=white --decorrelate --seed=3 --analyse"
  "/a0/r1/b24/c8/s192000 --signal=pink-pn --period=4096 --decorrelate --analyse"
  "/a0/r1/b16/c3/s48000 --signal=pink-pn --period=8192 --decorrelate --seed=11 --analyse"
  "/a0/r3/b32/c2/s48000 --signal=pink-pn --decorrelate --seed=5 --analyse"
  "/a0/r13/b24/c2/s44100 --signal=pink --decorrelate --analyse"
  "/a0/r1/b8/c5/s22050 --signal=pink --decorrelate --mute=2 --invert=4"
  # Too loud to fit: every channel lowered by the one factor that fits them all.
  "/a0/r1/b32/c3/s48000 --signal=pink-pn --period=4096 --decorrelate --rms=-2"
)
# Runs tonegen and checks test.wav against the model: analysed_case <text> <long options>...
# --analyse is the model's, not tonegen's.
analysed_case() {
  local text=$1 status=0
  shift
  local words=("$@") options=()
  for word in "${words[@]}"; do [ "$word" = --analyse ] || options+=("$word"); done
  "$TONEGEN" "$text" "${options[@]}" >out.txt 2>err.txt || status=$?
  [ "$status" -eq 0 ] || { fail "$text $*: exit status $status: $(cat err.txt)"; return; }
  /usr/bin/python3 "$SIGNAL_CHECK" test.wav "$text" "${words[@]}" ||
    fail "$text $*: not the recording the model gives"
}
for i in "${!cases[@]}"; do
  read -r -a words <<<"${cases[$i]}"
  start_case "case-$i" analysed_case "${words[@]}"
done

# The same seed gives the same bits, another seed others; the default is a
# fixed seed.
seeds() {
  local i
  for i in 1 2 3 4; do
    mkdir -p "$i"
  done
  (cd 1 && "$TONEGEN" /a0/r1 --signal=white >/dev/null)
  (cd 2 && "$TONEGEN" /a0/r1 --signal=white --seed=1 >/dev/null)
  (cd 3 && "$TONEGEN" /a0/r1 --signal=white --seed=2 >/dev/null)
  (cd 4 && "$TONEGEN" /a0/r1 --signal=pink --seed=2 >/dev/null)
  cmp -s 1/test.wav 2/test.wav || fail "the default seed is not 1"
  ! cmp -s 2/test.wav 3/test.wav || fail "seeds 1 and 2 give the same noise"
  ! cmp -s 3/test.wav 4/test.wav || fail "white and pink give the same samples"
}
start_case seeds seeds

# Dunn's bit patterns at each width, written out as the literature gives
# them (16-bit C000 C000 4000 4000 ..., 8-bit unsigned with its offset), in
# the file's little-endian bytes; /v does not move them.
jtest_patterns() {
  local bits high low expected got
  for bits in 8 16 24 32; do
    case $bits in
      8) high="40 40 c0 c0" low="3f 3f bf bf" ;;
      16) high="00c0 00c0 0040 0040" low="ffbf ffbf ff3f ff3f" ;;
      24) high="0000c0 0000c0 000040 000040" low="ffffbf ffffbf ffff3f ffff3f" ;;
      32) high="000000c0 000000c0 00000040 00000040" low="ffffffbf ffffffbf ffffff3f ffffff3f" ;;
    esac
    expected=$(for _ in $(seq 24); do echo "$high"; done; for _ in $(seq 24); do echo "$low"; done)
    expected=$(echo "$expected$expected" | tr -d ' \n')
    "$TONEGEN" "/a0/r1/b$bits/c1/s48000/v20" --signal=jtest >/dev/null 2>err.txt ||
      fail "jtest /b$bits: $(cat err.txt)"
    grep -q -F -- "/v20 is not used by --signal=jtest" err.txt || fail "jtest /b$bits: no line on /v20"
    got=$(od -An -v -tx1 -j44 -N$((bits / 8 * 384)) test.wav | tr -d ' \n')
    [ "$got" = "$expected" ] || fail "jtest /b$bits: not Dunn's bit patterns: ${got:0:64}..."
  done
}
start_case jtest_patterns jtest_patterns

# What stderr says, and the refusals (exit 2, nothing made).
# stderr_case <expected status> <expected stderr text> <arguments>...
stderr_case() {
  local want=$1 text=$2 status=0
  shift 2
  rm -f test.wav
  "$TONEGEN" "$@" >out.txt 2>err.txt || status=$?
  [ "$status" -eq "$want" ] || fail "$*: exit status $status, not $want"
  grep -q -F -- "$text" err.txt || fail "$*: stderr has no '$text': $(cat err.txt)"
  [ "$want" -eq 0 ] || [ ! -e test.wav ] || fail "$*: a refused run made test.wav"
}
notes() {
  stderr_case 0 "tonegen: /v10 is not used by --signal=pink: --rms sets its level" /a0/r1/v10 --signal=pink
  stderr_case 0 "tonegen: --rms=5.00 does not fit in full scale for --signal=white: it plays at -1.76 dBFS RMS" \
    /a0/r1 --signal=white --rms=5
  stderr_case 0 "does not fit in full scale for --signal=pink" /a0/r1 --signal=pink --rms=0
  stderr_case 0 "tonegen: --to=30000 is not below half the rate of 48000 Hz: the sweep goes to 23999 Hz" \
    /a0/r1/s48000 --signal=sweep --to=30000
  stderr_case 0 "tonegen: --signal=square holds over /w3" /a0/r1/w3 --signal=square
  stderr_case 0 "tonegen: --rms is not used by --signal=sweep" /a0/r1 --signal=sweep --rms=-3
  stderr_case 0 "are not used by --signal=pink" /a0/r1 --signal=pink --from=30
  stderr_case 0 "tonegen: --period is not used by --signal=white" /a0/r1 --signal=white --period=8192
  stderr_case 2 "tonegen: --signal=ccif-imd needs a rate above 40000 Hz for its 20 kHz tone, not /s32000" \
    /a0/r1/s32000 --signal=ccif-imd
  stderr_case 2 "tonegen: --signal=smpte-imd needs a rate above 14000 Hz" /a0/r1/s8000 --signal=smpte-imd
  # Twice the top tone is not enough.
  stderr_case 2 "tonegen: --signal=ccif-imd needs a rate above 40000 Hz for its 20 kHz tone, not /s40000" \
    /a0/r1/s40000 --signal=ccif-imd
  stderr_case 2 "tonegen: --signal=smpte-imd needs a rate above 14000 Hz for its 7 kHz tone, not /s14000" \
    /a0/r1/s14000 --signal=smpte-imd
  stderr_case 2 "tonegen: the sweep's --from and --to are both 3999 Hz" /a0/r1/s8000 --signal=sweep --from=5000
  # --strict refuses the run after each line on a value lowered or clamped,
  # or an option not used (exit 2, no file); a run with none of them plays.
  local strict
  while IFS='|' read -r strict line; do
    read -r -a words <<<"$strict"
    stderr_case 2 "$line" --strict "${words[@]}"
  done <<'CASES'
/a0/r1 --signal=pink --rms=0|does not fit in full scale for --signal=pink
/a0/r1/s48000 --signal=sweep --from=30000|tonegen: --from=30000 is not below half the rate of 48000 Hz
/a0/r1/s48000 --fade=800|tonegen: --fade=800 is longer than half the recording
/a0/r1/f440/w2 --signal=pink|tonegen: /w2 is not used by --signal=pink
/a0/r1/f440 --signal=jtest|tonegen: /f440 is not used by --signal=jtest
/a0/r1/v3 --signal=jtest|tonegen: /v3 is not used by --signal=jtest
/a0/r1 --signal=sweep --seed=4|tonegen: --seed is not used by --signal=sweep
/a0/r1 --signal=white --from=30|are not used by --signal=white
CASES
  "$TONEGEN" --strict /a0/r1/s48000 --signal=pink --rms=-12 --seed=3 --fade=10 >out.txt 2>err.txt ||
    fail "--strict with every value held: exit status $?"
  [ -z "$(besides_playing err.txt)" ] || fail "--strict with every value held: stderr: $(cat err.txt)"
  local bad
  for bad in "--signal=brown" "--seed=-1" "--seed=x" "--rms=-18.555" "--rms=11" "--from=0" "--to=1.5" \
             "--sweep-seconds=0" "--sweep-seconds=1.0001" "--sweep-law=exp" "--period=6000" \
             "--period=2048" "--period=2097152"; do
    stderr_case 2 "tonegen: bad value" /a0/r1 "$bad"
  done
  # A clamped white noise's samples are still the model's.
  rm -f test.wav
  "$TONEGEN" /a0/r1/b16 --signal=white --rms=5 >/dev/null 2>&1
  /usr/bin/python3 "$SIGNAL_CHECK" test.wav /a0/r1/b16 --signal=white --rms=5 || fail "clamped white noise"
}
start_case notes notes

finish
