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

# Runs the check through PipeWire's PulseAudio server, the capture from the
# sink's monitor. check_case <argument text> [stream volume for pactl]
# Sets status, and out.txt and err.txt.
run_check() {
  local args=$1 volume=${2:-}
  local -a run
  route_command pulse
  status=0
  "${run[@]}" ALSA_CONFIG_PATH="$alsa_config" "$TONEGEN" -q --loopback=tone_monitor "$args" \
    >out.txt 2>err.txt &
  local pid=$!
  if [ -n "$volume" ]; then
    # The stream's volume, once the stream is there.
    for _ in $(seq 50); do
      PULSE_SERVER=unix:$pulse_socket pactl list short sink-inputs | grep -q . && break
      sleep 0.05
    done
    local input
    input=$(PULSE_SERVER=unix:$pulse_socket pactl list short sink-inputs | cut -f1 | head -n1)
    PULSE_SERVER=unix:$pulse_socket pactl set-sink-input-volume "$input" "$volume"
  fi
  wait "$pid" || status=$?
}

# expect <label> <status> <pattern of the last line> [pattern of a finding]...
expect() {
  local label=$1 want=$2 last=$3
  shift 3
  [ "$status" -eq "$want" ] || fail "$label: exit status $status, not $want: $(cat out.txt err.txt)"
  tail -n 1 out.txt | grep -qE "$last" || fail "$label: last line: $(tail -n 1 out.txt)"
  local finding
  for finding in "$@"; do
    head -n -1 out.txt | grep -qE "$finding" || fail "$label: no finding /$finding/ in: $(cat out.txt)"
  done
}

pipewire_case() {  # bits
  start_pipewire $rate
  run_check "/b$1/s$rate/r2"
  if [ "$1" = 32 ]; then
    expect "32 bits" 1 "^not bit-perfect: fewer bits; 32-bit $rate Hz stereo" \
      "^fewer bits on channel 1: only the top 24 bits arrive, the low 8 are always 0" \
      "^fewer bits on channel 2: only the top 24 bits arrive, the low 8 are always 0"
  else
    expect "$1 bits" 0 "^bit-perfect: $1-bit $rate Hz stereo, $((2 * rate)) frames identical, path delay [0-9]+ frames \([0-9.]+ ms\)$"
  fi
}

volume_case() {
  start_pipewire $rate "" true
  # pactl turns decibels into the server's volume; -6 dB is a gain of 0.501.
  PULSE_SERVER=unix:$pulse_socket pactl set-sink-volume tone -6dB
  run_check "/b24/s$rate/r2"
  expect "volume -6 dB" 1 "^not bit-perfect: level changed; 24-bit" \
    "^level -6\.0[0-9] dB on every channel: a volume control is not at 100%$"
}

start_case pipewire-16 pipewire_case 16
start_case pipewire-24 pipewire_case 24
start_case pipewire-32 pipewire_case 32
start_case pipewire-volume volume_case
finish
