# SPDX-License-Identifier: MIT
# The loopback check through real paths: a private PipeWire whose null sink's
# monitor is captured through ALSA's pulse plugin, and a private PulseAudio
# whose sink holds fewer bits than the stream. What each path does to the
# samples is written down here from how the path works, not read back from
# the program: PipeWire passes 16 and 24-bit samples unchanged at 100%,
# mixes in 32-bit floating point (a float holds 24 bits of a 32-bit sample),
# and applies a stream's volume; a 16-bit sink keeps the top 16 bits of a
# 24-bit stream.
source "$(dirname "$0")/pipewire_server.bash"
source "$(dirname "$0")/lib.bash"

# ALSA's devices for the runs: PipeWire's, and from the sink's monitor, its
# channels swapped or mixed to mono by ALSA's route plugin (which needs a plug
# before the pulse plugin, passing the same format through); and a capture
# device that never delivers a frame (a test plugin); the second channel
# left out by the route plugin; 16 bits between the monitor and a 24-bit
# capture by the linear plugin; and the monitor at
# 44100 Hz (PipeWire resamples to it) brought back to 48000 Hz by ALSA's rate
# plugin, whose step between frames is a fixed-point approximation of the
# ratio: the capture drifts.
write_alsa_config() {
  config=$PWD/loopback.conf
  cat "$alsa_config" - >"$config" <<CONF
pcm_type.fixed_buffer { lib "$SUPPORT/libalsa_fixed_buffer.so" }
pcm.stalled { type fixed_buffer format [S16_LE S24_3LE S32_LE] bytes 33604 }
pcm.swapped { type route slave { pcm "plug:tone_monitor" channels 2 } ttable.0.1 1 ttable.1.0 1 }
pcm.mono_mix { type route slave { pcm "plug:tone_monitor" channels 2 }
               ttable.0.0 0.5 ttable.0.1 0.5 ttable.1.0 0.5 ttable.1.1 0.5 }
pcm.resampled { type rate slave { pcm "plug:tone_monitor" rate 44100 } }
pcm.right_silent { type route slave { pcm "plug:tone_monitor" channels 2 } ttable.0.0 1 }
pcm.right_inverted { type route slave { pcm "plug:tone_monitor" channels 2 } ttable.0.0 1 ttable.1.1 -1 }
pcm.through_16 { type linear slave { pcm "plug:tone_monitor" format S16_LE } }
CONF
}

# Runs the check through PipeWire's PulseAudio server, the capture from
# `capture` (the sink's monitor by default). Sets status, and fills out.txt
# and err.txt. run_check <argument text> [capture]
run_check() {
  local args=$1 capture=${2:-tone_monitor}
  local -a run
  route_command pulse
  write_alsa_config
  status=0
  "${run[@]}" ALSA_CONFIG_PATH="$config" "$TONEGEN" -q --loopback="$capture" "$args" >out.txt 2>err.txt ||
    status=$?
}

# expect <label> <status> <pattern of the last line> [pattern of a finding]...
# A finding starts a line, or follows its time ("from 0.000 s to 2.000 s: ")
# or another finding of the same stretch ("; ").
expect() {
  local label=$1 want=$2 last=$3
  shift 3
  [ "$status" -eq "$want" ] || fail "$label: exit status $status, not $want: $(cat out.txt err.txt)"
  tail -n 1 out.txt | grep -qE "$last" || fail "$label: last line: $(tail -n 1 out.txt)"
  local finding
  for finding in "$@"; do
    head -n -1 out.txt | grep -qE "(^|: |; )$finding" || fail "$label: no finding /$finding/ in: $(cat out.txt)"
  done
}

# The seed the answer in out.txt names.
answer_seed() {
  tail -n 1 out.txt | sed -n 's/.*, seed \([0-9]*\)$/\1/p'
}

pipewire_case() {  # bits
  start_pipewire $rate
  run_check "/b$1/s$rate/r2"
  if [ "$1" = 32 ]; then
    expect "32 bits" 1 "^not bit-perfect: fewer bits; 32-bit $rate Hz stereo" \
      "fewer bits on channel 1: only the top 24 bits arrive, the low 8 bits are always 0" \
      "fewer bits on channel 2: only the top 24 bits arrive, the low 8 bits are always 0"
  else
    expect "$1 bits" 0 "^bit-perfect: $1-bit $rate Hz stereo, $((2 * rate)) frames identical, path delay [0-9]+ frames \([0-9.]+ ms\), seed [0-9]+$"
  fi
  # With /r the check signal is also in test.wav, as the model has it.
  /usr/bin/python3 "$(dirname "$SAMPLE_CHECK")/check_signal_file.py" test.wav "$1" 2 $rate $((2 * rate)) "$(answer_seed)" ||
    fail "$1 bits: test.wav is not the check signal"
}

volume_case() {
  start_pipewire $rate "" true
  # pactl turns decibels into the server's volume; -6 dB is a gain of 0.501.
  PULSE_SERVER=unix:$pulse_socket pactl set-sink-volume tone -6dB
  run_check "/b24/s$rate/r2"
  expect "volume -6 dB" 1 "^not bit-perfect: level changed; 24-bit" \
    "level -6\.0[0-9]* dB on every channel: a volume control is not at 100%"
}

route_case() {  # capture, finding, brief, argument text
  start_pipewire $rate
  run_check "/b16/s$rate${4-/r2}" "$1"
  expect "$1" 1 "^not bit-perfect: $3; 16-bit $rate Hz stereo" "$2"
}

# Without /r: 5 s compared, and no file.
default_length_case() {
  route_case mono_mix "channel 2 carries channel 1 \(-6\.02[0-9]* dB\) and channel 2 \(-6\.02[0-9]* dB\) mixed together" \
    "channels mixed" ""
  tail -n 1 out.txt | grep -qF " of $((5 * rate)) frames identical" || fail "default length: $(tail -n 1 out.txt)"
  [ ! -e test.wav ] || fail "default length: test.wav made without /r"
}

through_16_case() {
  start_pipewire $rate
  run_check "/b24/s$rate/r2" through_16
  expect "through 16 bits" 1 "^not bit-perfect: fewer bits; 24-bit" \
    "fewer bits on channel 2: only the top 16 bits arrive, the low 8 bits are always 0"
}

# --seconds sets the length compared, and -o the file the signal goes into.
seconds_output_case() {
  start_pipewire $rate
  local -a run
  route_command pulse
  write_alsa_config
  status=0
  "${run[@]}" ALSA_CONFIG_PATH="$config" "$TONEGEN" -q --loopback=tone_monitor --seconds=1.5 -o check.wav \
    "/b24/s$rate" >out.txt 2>err.txt || status=$?
  expect "--seconds and -o" 0 "^bit-perfect: 24-bit $rate Hz stereo, $((3 * rate / 2)) frames identical"
  [ ! -e test.wav ] || fail "--seconds and -o: test.wav made"
  /usr/bin/python3 "$(dirname "$SAMPLE_CHECK")/check_signal_file.py" check.wav 24 2 $rate $((3 * rate / 2)) "$(answer_seed)" ||
    fail "--seconds and -o: check.wav is not the check signal"
}

resampled_case() {
  start_pipewire $rate
  run_check "/b16/s$rate/r2" resampled
  expect resampled 1 "^not bit-perfect: resampled" "resampled"
}

# Through a private PulseAudio, whose sink holds the stream's samples in the
# sink's own format and mixes one stream at 100% by copying it: a 32-bit
# sink passes 32-bit samples, a 16-bit sink keeps the top 16 bits of 24.
# The monitor is captured as on a user's machine, with nothing else on it
# ("cold"); one case keeps the server's listener on it ("warm"), to cover a
# monitor that is already running too.
# pulseaudio_case <warm or cold> <sink format> <bits> <exit status> <last line> [finding]
pulseaudio_case() {
  local listener=$1
  shift
  start_sound_server $rate "$1" 2
  [ "$listener" = warm ] || stop_sink_listener
  cat /usr/share/alsa/alsa.conf - >pulse.conf <<CONF
pcm.tone_monitor { type pulse device "tone.monitor" }
CONF
  status=0
  AMPMIX03=pulse ALSA_CONFIG_PATH=$PWD/pulse.conf "$TONEGEN" -q --loopback=tone_monitor "/b$2/s$rate/r2" \
    >out.txt 2>err.txt || status=$?
  expect "PulseAudio $1 $2 bits" "${@:3}"
}

# A capture device that gives nothing is told within seconds, exit 1.
stalled_case() {
  start_pipewire $rate
  local start=$SECONDS
  run_check "/b16/s$rate/r5" stalled
  [ "$status" -eq 1 ] || fail "stalled: exit status $status"
  grep -qF "tonegen: the capture from stalled stopped delivering: nothing came for 2 s; nothing was compared" err.txt ||
    fail "stalled: $(cat err.txt)"
  [ ! -s out.txt ] || fail "stalled: an answer: $(cat out.txt)"
  [ $((SECONDS - start)) -le 6 ] || fail "stalled: took $((SECONDS - start)) s"
}

missing_case() {
  start_pipewire $rate
  run_check "/b16/s$rate/r1" no_such_capture
  [ "$status" -eq 1 ] || fail "missing: exit status $status"
  grep -qF "tonegen: the capture device no_such_capture cannot be opened: Unknown PCM no_such_capture; nothing was compared" err.txt ||
    fail "missing: $(cat err.txt)"
}

# The sound server goes away in the middle of the check: the capture and
# the output fail with it, and the check ends within seconds, exit 1.
server_gone_case() {
  start_pipewire $rate
  local start=$SECONDS
  ( sleep 1.5; kill "${server_pids[@]}" ) &
  run_check "/b16/s$rate/r10"
  [ "$status" -eq 1 ] || fail "server gone: exit status $status"
  grep -qF "tonegen: the capture from tone_monitor failed: " err.txt || fail "server gone: $(cat err.txt)"
  [ $((SECONDS - start)) -le 10 ] || fail "server gone: took $((SECONDS - start)) s"
}

# In waves of a few servers each: a machine busy with many real-time servers
# at once makes them drop whole periods, which the check rightly reports.
start_case pipewire-16 pipewire_case 16
start_case pipewire-24 pipewire_case 24
start_case pipewire-32 pipewire_case 32
start_case pipewire-volume volume_case
wait_for_cases
start_case swapped route_case swapped \
  "channels 1 and 2 are swapped" "channels swapped"
start_case right-silent route_case right_silent \
  "channel 2 came back silent: nothing arrived on it" "channel silent"
# The route plugin negates without a limit: the most negative code, which
# has no positive twin (the signal holds it every 128th frame), comes back as
# itself, altered samples.
start_case right-inverted route_case right_inverted "channel 2 is inverted: its polarity is reversed" \
  "channel inverted, samples altered"
start_case default-length default_length_case
start_case resampled resampled_case
start_case server-gone server_gone_case
wait_for_cases
start_case pulseaudio-32 pulseaudio_case warm s32le 32 0 "^bit-perfect: 32-bit $rate Hz stereo, $((2 * rate)) frames identical"
start_case pulseaudio-16-sink pulseaudio_case cold s16le 24 1 "^not bit-perfect: fewer bits; 24-bit" \
  "fewer bits on channel 1: only the top 16 bits arrive, the low 8 bits are always 0"
start_case through-16 through_16_case
start_case seconds-output seconds_output_case
start_case stalled stalled_case
start_case missing missing_case
finish
