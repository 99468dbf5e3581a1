# SPDX-License-Identifier: MIT
# The sweeps a measurement rests on, against the sweep's theory
# (support/check_sweeps.py, numpy and scipy): the length of N sweeps with
# their lead and gaps, read by sox and ffprobe as well; the silences; the
# fade over the last 1/24 octave; the phase at the harmonic points; the
# inverse filter, which gives a known filter's response back within 0.05 dB
# and the harmonics' responses where the synchronised sweep puts them; the
# length on stderr; the options' refusals.
source "$(dirname "$0")/lib.bash"
SWEEP_CHECK=$(dirname "$SAMPLE_CHECK")/check_sweeps.py

# The frames sox and ffprobe read: read_by_both <file> <frames>
read_by_both() {
  local sox ffprobe
  sox=$(soxi -s "$1")
  ffprobe=$(ffprobe -v error -show_entries stream=duration_ts -of csv=p=0 "$1")
  [ "$sox" = "$2" ] || fail "$1: sox reads $sox frames, not $2"
  [ "$ffprobe" = "$2" ] || fail "$1: ffprobe reads $ffprobe frames, not $2"
}

# <rate> <from> <to> <seconds> <law> <sweeps> <gap or ""> <lead or ""> <format>
cases=(
  "96000 20 15000 3 log 2 0.5 0.25 /b32/c1/v6"
  "48000 20 20000 10 log 1 - - /b16/c1"
  "44100 7000 100 0.8 log 3 0 0.1 /b24/c2"
  "48000 100 10000 1.5 linear 2 0.3 - /b16/c1/v3"
  "22050 10000 40 0.5 linear 1 1.25 0.5 /b8/c1"
)
length_case() {
  local rate=$1 from=$2 to=$3 seconds=$4 law=$5 sweeps=$6 gap=$7 lead=$8 format=$9
  local options=(--signal=sweep "--from=$from" "--to=$to" "--sweep-seconds=$seconds"
                 "--sweep-law=$law" "--sweeps=$sweeps")
  [ "$gap" = - ] && gap=1 || options+=("--gap=$gap")
  [ "$lead" = - ] && lead=0 || options+=("--lead=$lead")
  local attenuation=0
  [[ "$format" =~ /v([0-9]+) ]] && attenuation=${BASH_REMATCH[1]}
  "$TONEGEN" "/a0$format/s$rate" "${options[@]}" -o sweeps.wav --inverse=inverse.wav \
    >out.txt 2>err.txt || { fail "$*: exit status $?: $(cat err.txt)"; return; }
  /usr/bin/python3 "$SWEEP_CHECK" length sweeps.wav "$rate" "$from" "$to" "$seconds" "$law" \
    "$sweeps" "$gap" "$lead" "$attenuation" || fail "$*: not the sweeps the theory gives"
  # 8 bits are too coarse to read a response to 0.05 dB.
  [[ "$format" = */b8/* ]] ||
    /usr/bin/python3 "$SWEEP_CHECK" deconvolve sweeps.wav inverse.wav "$from" "$to" "$law" "$lead" ||
    fail "$*: not the response the theory gives"
  local frames
  frames=$(/usr/bin/python3 -c "import wave; print(wave.open('sweeps.wav').getnframes())")
  read_by_both sweeps.wav "$frames"
  [ "$(le_field inverse.wav 20 2)" -eq 3 ] || fail "$*: the inverse is not a float WAV"
  read_by_both inverse.wav $(($(stat -c %s inverse.wav) / 4 - 58 / 4))
}
for i in "${!cases[@]}"; do
  read -r -a words <<<"${cases[$i]}"
  start_case "case-$i" length_case "${words[@]}"
done

# stderr_case <expected status> <expected stderr text> <arguments>...
stderr_case() {
  local want=$1 text=$2 status=0
  shift 2
  "$TONEGEN" "$@" >out.txt 2>err.txt || status=$?
  [ "$status" -eq "$want" ] || fail "$*: exit status $status, not $want"
  grep -q -F -- "$text" err.txt || fail "$*: stderr has no '$text': $(cat err.txt)"
}
notes() {
  stderr_case 0 "tonegen: --sweep-seconds: the synchronised sweep lasts 10.0162 s (480780 frames)" \
    /a0/r1/s48000 --signal=sweep --sweep-seconds=10
  stderr_case 0 "tonegen: --sweeps, --gap, --lead and --inverse are not used by --signal=pink" \
    /a0/r1 --signal=pink --sweeps=2 --gap=0
  stderr_case 2 "--inverse=no/such/inverse.wav: No such file or directory" \
    /a0/r1 --signal=sweep --inverse=no/such/inverse.wav
  local bad
  for bad in "--sweeps=0" "--sweeps=1.5" "--gap=-1" "--gap=0.0001" "--lead=x" "--inverse="; do
    stderr_case 2 "tonegen: bad value" /a0/r1 --signal=sweep "$bad"
  done
  # Played without a file, N sweeps end the run.
  local status=0
  rm -f ./*.wav
  timeout 20 "$TONEGEN" /a0 --signal=sweep --sweeps=2 --sweep-seconds=0.2 --gap=0.1 \
    >/dev/null 2>err.txt || status=$?
  [ "$status" -eq 0 ] || fail "two sweeps played: exit status $status: $(cat err.txt)"
  [ -z "$(ls ./*.wav 2>/dev/null)" ] || fail "two sweeps played: a file was made"
  # A linear sweep, and a log sweep whose length is already synchronised,
  # have no line; without --sweeps the sweep repeats after its gap.
  "$TONEGEN" /a0/r1/s48000 --signal=sweep --sweep-law=linear --sweep-seconds=0.3 2>err.txt >/dev/null
  [ -z "$(besides_playing err.txt)" ] || fail "a linear sweep's length is told: $(cat err.txt)"
}
start_case notes notes

# Without --sweeps: sweep, gap, sweep again, up to the length asked.
repeats() {
  "$TONEGEN" /a0/b16/c1/s48000 --signal=sweep --sweep-seconds=0.5 --gap=0.2 --seconds=2.1 \
    -o repeats.wav >/dev/null 2>&1 || fail "repeats: exit status $?"
  "$TONEGEN" /a0/b16/c1/s48000 --signal=sweep --sweep-seconds=0.5 --gap=0.2 --sweeps=3 \
    -o three.wav >/dev/null 2>&1 || fail "three sweeps: exit status $?"
  /usr/bin/python3 - <<'PY' || fail "repeats: not three sweeps with their gaps"
import wave
a, b = (wave.open(name) for name in ("repeats.wav", "three.wav"))
x, y = a.readframes(a.getnframes()), b.readframes(b.getnframes())
assert a.getnframes() == 100800 and x[:len(y)] == y and x[len(y):] == y[:len(x) - len(y)], \
    (a.getnframes(), b.getnframes())
PY
}
start_case repeats repeats

finish
