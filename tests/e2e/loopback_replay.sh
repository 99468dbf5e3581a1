# SPDX-License-Identifier: MIT
# The loopback check against captures with known faults: ALSA's file plugin
# serves a prepared capture (its infile) in place of what a private
# PulseAudio's monitor records, at the monitor's real-time pace, while the
# check plays the same signal (the same --seed) to the monitor's sink. Each
# capture is the check's own signal, as a first run wrote it with -o, changed
# in one known way by faulty_capture.py, which prints the figures that the
# answer must give: the time and size of each change are compared with the
# numbers in the answer. None may be called bit-perfect, and no answer runs
# to more than about ten lines; the unchanged capture is bit-perfect.
source "$(dirname "$0")/lib.bash"

command -v pulseaudio >/dev/null && command -v pactl >/dev/null || {
  echo "PulseAudio is not installed: skipped"
  exit 77
}

rate=48000
seconds=4
seed=4242
args=(--seed=$seed --seconds=$seconds "/b24/s$rate")
FAULTS=$(dirname "$SAMPLE_CHECK")/faulty_capture.py
FIGURES=$(dirname "$SAMPLE_CHECK")/finding_figures.py

# A private server with one 32-bit null sink and nothing on its monitor;
# ALSA's pulse plugin plays to out_tone, and replay serves capture.raw at the
# pace the monitor records.
start_replay_server() {
  start_sound_server $rate s32le 2
  stop_sink_listener
  cat /usr/share/alsa/alsa.conf - >alsa.conf <<CONF
pcm.out_tone { type pulse device "tone" }
pcm.mon_tone { type pulse device "tone.monitor" }
pcm.replay { type file slave.pcm "mon_tone" file "/dev/null" infile "$PWD/capture.raw" }
CONF
  export ALSA_CONFIG_PATH=$PWD/alsa.conf
}

# The check signal of the seed, from a run through the monitor itself.
write_signal() {
  start_replay_server
  "$TONEGEN" -q -D out_tone --loopback=mon_tone -o "$WORK/signal.wav" "${args[@]}" >out.txt 2>&1 || true
  [ -s "$WORK/signal.wav" ] || fail "no check signal written: $(cat out.txt)"
}
start_case signal write_signal
wait_for_cases
[ "$failures" -eq 0 ] || finish

# The figure of name `1` in told.txt, as faulty_capture.py printed it.
told() {
  tr ' ' '\n' <told.txt | sed -n "s/^$1=//p"
}

# Replays the signal with `fault` at `at` seconds: sets status, out.txt, err.txt.
replay() {  # fault, at
  start_replay_server
  /usr/bin/python3 "$FAULTS" "$WORK/signal.wav" capture.raw "$1" "$2" 12 >told.txt ||
    fail "$1: no capture made"
  status=0
  "$TONEGEN" -q -D out_tone --loopback=replay "${args[@]}" >out.txt 2>err.txt || status=$?
}

# After replay: expect_named <fault> <pattern of the finding> [<value>:<tolerance>[:Hz|:abs]]...
expect_named() {
  local fault=$1 pattern=$2
  shift 2
  [ "$status" -eq 1 ] || fail "$fault: exit status $status: $(cat out.txt err.txt)"
  tail -n 1 out.txt | grep -qE "^not bit-perfect: .*seed $seed$" || fail "$fault: $(cat out.txt err.txt)"
  [ "$(wc -l <out.txt)" -le 11 ] || fail "$fault: $(wc -l <out.txt) lines: $(cat out.txt)"
  /usr/bin/python3 "$FIGURES" out.txt "$pattern" "$@" || fail "$fault: not named with its figures"
}

clean_case() {
  replay none 0
  [ "$status" -eq 0 ] || fail "unchanged: exit status $status: $(cat out.txt err.txt)"
  tail -n 1 out.txt | grep -qE "^bit-perfect: 24-bit $rate Hz stereo, $((seconds * rate)) frames identical" ||
    fail "unchanged: $(cat out.txt)"
}

# Time to 0.01 s, frames exact. With -q standard error stays empty; without
# it, the dropout is told there too, with its time.
dropout_case() {
  replay dropout 1.5
  expect_named dropout "silent|dropout|zero" "$(told at_s):0.01" "$(told frames):0"
  [ ! -s err.txt ] || fail "dropout: standard error with -q: $(cat err.txt)"
  "$TONEGEN" -D out_tone --loopback=replay "${args[@]}" >out.txt 2>err.txt || true
  grep -E "^tonegen: " err.txt | grep -v "^tonegen: playing " >news.txt || true
  /usr/bin/python3 "$FIGURES" <(cat news.txt; echo) "." "$(told at_s):0.01" ||
    fail "dropout: not told on standard error: $(cat err.txt)"
}
dropped_case() {
  replay dropped 1.5
  expect_named dropped "dropped" "$(told at_s):0.01" "$(told frames):0"
}
inserted_case() {
  replay inserted 1.5
  expect_named inserted "inserted|repeated" "$(told at_s):0.01" "$(told frames):0"
}
skew_case() {
  replay skew 0
  expect_named skew "channel $(told channel).*(late|early)|(late|early).*channel $(told channel)" "$(told frames):0"
}
# The gain to 0.01 dB, the clipped samples of each channel within 1%.
clipped_case() {
  replay clipped 0
  expect_named clipped "clip" "$(told clipped1):$(($(told clipped1) / 100))" \
    "$(told clipped2):$(($(told clipped2) / 100))"
  /usr/bin/python3 "$FIGURES" out.txt "dB" "$(told gain_db):0.01" || fail "clipped: its gain not told"
}
# To 0.0001 dB.
gain_case() {
  replay gain 0
  expect_named gain "level|gain" "$(told gain_db):0.0001"
}
# The -3 dB point within 5%.
lowpass_case() {
  local hz
  replay lowpass 0
  hz=$(told minus3db_hz)
  expect_named lowpass "filter|resampl|low-pass" "$hz:$(awk "BEGIN { print $hz / 20 }"):Hz"
}
fullscale_case() {
  replay fullscale 1.5
  expect_named fullscale "." "$(told at_s):0.01"
}
halfway_case() {
  replay halfway 2
  expect_named halfway "level|gain" "$(told at_s):0.01" "$(told gain_db):0.01"
}
# Its level below the signal to 1 dB.
mixed_case() {
  replay mixed 1.5
  expect_named mixed "mixed|other sound" "$(told at_s):0.01" "$(told below_db):1:abs"
}

start_case unchanged clean_case
start_case dropout dropout_case
start_case dropped dropped_case
start_case inserted inserted_case
start_case skew skew_case
wait_for_cases
start_case clipped clipped_case
start_case gain gain_case
start_case lowpass lowpass_case
start_case fullscale fullscale_case
start_case halfway halfway_case
start_case mixed mixed_case
finish
