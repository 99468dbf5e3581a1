# SPDX-License-Identifier: MIT
# Real playback through PipeWire: what tonegen plays reaches a null sink of a
# private PipeWire bit for bit, through ALSA's default device routed to
# PipeWire (its ALSA plugin) and through the PulseAudio protocol (PipeWire's
# PulseAudio server, by ALSA's pulse plugin). PipeWire, WirePlumber and the
# plugin run from Debian's packages unpacked by scripts/unpack-pipewire; the
# server's files, sockets and D-Bus are in the scratch folder, and ALSA is
# pointed at PipeWire for these runs alone through ALSA_CONFIG_PATH.
source "$(dirname "$0")/pipewire_server.bash"
source "$(dirname "$0")/lib.bash"

# Captures the sink's monitor into capture.raw until stop_capture, in the
# sink's own channel map (stereo unless given), so nothing is remixed.
start_capture() {  # format [channel map]
  local map=${2:-front-left,front-right}
  PULSE_SERVER=unix:$pulse_socket parec -d tone.monitor --format="$1" --rate=$rate \
    --channels=$(($(tr -cd , <<<"$map" | wc -c) + 1)) --channel-map="$map" \
    --raw --latency-msec=10 >capture.raw &
  capture_pid=$!
  sleep 0.5
}
stop_capture() {  # seconds of the sink's silence to keep after the run
  sleep "$1"
  kill "$capture_pid"
  wait "$capture_pid" 2>/dev/null || true
  capture_pid=""
}

# On a PipeWire of its own, plays a recording of a few seconds while the sink's
# monitor is captured, checks which PipeWire client played it, and compares
# the capture with test.wav. The sink is stereo, or has the channels of the
# ALSA positions and capture map given, and stderr holds nothing, or the
# line given.
# play_case <route: alsa or pulse> <argument text and long options> <capture format>
#   <frame bytes> [<sink positions> <capture map> <stderr line>]
play_case() {
  local route=$1 args=$2 format=$3 frame=$4 status=0 label="$1 $2" clients
  local -a run words
  start_pipewire $rate "${5:-}"
  route_command "$route"
  rm -f test.wav
  start_capture "$format" "${6:-}"
  # shellcheck disable=SC2086  # the long options are words of their own
  "${run[@]}" "$TONEGEN" "${words[@]}" $args >out.txt 2>err.txt &
  local tonegen_pid=$!
  sleep 1
  clients=$("$pipewire_root/usr/bin/pw-dump" 2>/dev/null | grep -o '"client.api": "[^"]*"' | sort -u | tr '\n' ' ')
  wait "$tonegen_pid" || status=$?
  stop_capture 0.3

  [ "$status" -eq 0 ] || { fail "$label: exit status $status: $(cat -A out.txt)"; return; }
  if [ -n "${7:-}" ]; then
    same_bytes <(besides_playing err.txt) "$7"$'\n' || fail "$label: stderr: $(cat err.txt)"
  else
    [ -z "$(besides_playing err.txt)" ] || fail "$label: wrote to stderr: $(cat err.txt)"
  fi
  local api='"client.api": "alsa"'
  [ "$route" = pulse ] && api='"client.api": "pipewire-pulse"'
  grep -qF "$api" <<<"$clients" || fail "$label: played by no client with $api (clients: $clients)"
  check_finished_wav test.wav
  check_samples test.wav "$args"
  # At most 50 ms may be missing at the start of the capture; the end is
  # played out to the last frame, also the part of PipeWire's last quantum
  # that its PulseAudio server plays only once told that nothing follows.
  "$SUPPORT/compare_capture" test.wav capture.raw "$frame" 2400 >compare.txt 2>&1 ||
    fail "$label: the capture differs from test.wav: $(cat compare.txt)"
}

# Ctrl-C, on a PipeWire of its own, while the end of a one-second recording
# plays out: the device and the mixer's queue take all but its last 0.1 s at
# once, so half a second into the sound the end is being drained. The rest is
# dropped at once, and the run ends as the break ends it, the file finished,
# the console as after any break. break_case <route>
break_case() {
  local route=$1 args="/r1/f997/b16/s$rate" status=0 label="$1 Ctrl-C at the end" compare cut
  local -a run words
  start_pipewire $rate
  route_command "$route"
  rm -f test.wav
  start_capture s16le
  "${run[@]}" env --default-signal=INT "$TONEGEN" "$args" >out.txt 2>err.txt &
  local tonegen_pid=$!
  for _ in $(seq 100); do grep -q -- " writing audio output file" out.txt && break; sleep 0.05; done
  sleep 0.5
  kill -INT "$tonegen_pid"
  wait "$tonegen_pid" || status=$?
  # Longer than what was left of the sound: the capture goes on in silence.
  stop_capture 1.2

  [ "$status" -eq 130 ] || fail "$label: exit status $status: $(cat -A out.txt)"
  crlf_text expected "started." "${opening_lines[@]}" " opening audio output file" \
    " writing audio output file" " writing audio output file" " closing audio output file" \
    "${closing_lines[@]}" "stopped."
  same_bytes out.txt "$expected" || fail "$label: console output"$'\n'"$(cat -A out.txt)"
  [ -z "$(besides_playing err.txt)" ] || fail "$label: wrote to stderr: $(cat err.txt)"
  check_finished_wav test.wav
  check_samples test.wav "$args"
  # Exact up to the break, then silence: at least the last 0.1 s is not played.
  if compare=$("$SUPPORT/compare_capture" test.wav capture.raw 4 2400 2>&1); then
    fail "$label: the end was played out, not dropped"
  else
    cut=$(sed -n 's/^frame \([0-9]*\) of the recording differs.*/\1/p' <<<"$compare")
    [ -n "$cut" ] && [ "$cut" -le $((rate - rate / 10)) ] ||
      fail "$label: not cut short at the break: $compare"
  fi
}

# Full scale, so the extreme sample values pass PipeWire's conversions too.
# The cases run side by side.
start_case alsa-16 play_case alsa "/r2/f997/b16/s$rate" s16le 4
start_case alsa-24 play_case alsa "/r2/f997/b24/s$rate/w3/i2" s24le 6
start_case device-16 play_case device "/r2/f997/b16/s$rate/w3" s16le 4
start_case pulse-16 play_case pulse "/r2/f997/b16/s$rate/w4" s16le 4
start_case alsa-break break_case alsa
start_case pulse-break break_case pulse
wait_for_cases
# Then, not to run more servers at once than the machine keeps in real time:
# six and eight channels, each muted or inverted on its own, and a walk, on
# sinks in ALSA's order, captured in the WAVE order, which the server maps
# by the channels' names: no channel is mixed, and each reaches the sink
# channel of its name only if tonegen put it on the device's channel of that
# name. PipeWire's ALSA plugin reports ALSA's order and is asked for the WAVE
# order; the pulse plugin reports none, and ALSA's order is assumed.
six="FL FR RL RR FC LFE"
eight="$six SL SR"
wave_six=front-left,front-right,front-center,lfe,rear-left,rear-right
wave_eight=$wave_six,side-left,side-right
assumed="tonegen: the output reports no channel map; its"
assumed_six="$assumed 6 channels are taken to be in ALSA's order: front left, front right, rear left, rear right, front centre and low frequency"
assumed_eight="$assumed 8 channels are taken to be in ALSA's order: front left, front right, rear left, rear right, front centre, low frequency, side left and side right"
start_case alsa-6 play_case alsa "/r2/f997/b16/s$rate/c6 --mute=3 --invert=6" s16le 12 \
  "$six" "$wave_six"
start_case pulse-8 play_case pulse "/r2/f1000/b24/s$rate/c8/w3 --mute=8 --invert=2,5" s24le 24 \
  "$eight" "$wave_eight" "$assumed_eight"
start_case pulse-walk play_case pulse "/r3/f997/b16/s$rate/c6 --walk=1.3 --invert=2" s16le 12 \
  "$six" "$wave_six" "$assumed_six"
start_case alsa-8 play_case alsa "/r2/f440/b24/s$rate/c8/w4 --mute=1 --invert=7" s24le 24 \
  "$eight" "$wave_eight"
finish
