# SPDX-License-Identifier: MIT
# Real playback through PipeWire: what tonegen plays reaches a null sink of a
# private PipeWire bit for bit, through ALSA's default device routed to
# PipeWire (its ALSA plugin) and through the PulseAudio protocol (PipeWire's
# PulseAudio server, by ALSA's pulse plugin). PipeWire, WirePlumber and the
# plugin run from Debian's packages unpacked by scripts/unpack-pipewire; the
# server's files, sockets and D-Bus are in the scratch folder, and ALSA is
# pointed at PipeWire for these runs alone through ALSA_CONFIG_PATH.
pipewire_root=${TONEGEN_PIPEWIRE_ROOT:-$(dirname "$0")/../../build-deps/pipewire/root}
pipewire_root=$(realpath -m "$pipewire_root")
source "$(dirname "$0")/lib.bash"

if [ ! -x "$pipewire_root/usr/bin/pipewire" ]; then
  echo "SKIPPED: no unpacked PipeWire in $pipewire_root (scripts/install-deps --test unpacks it)"
  exit 77
fi
libs=$(dirname "$(echo "$pipewire_root"/usr/lib/*/libpipewire-0.3.so.0)")
rate=48000

# Starts dbus-daemon (WirePlumber needs a session bus), PipeWire with one
# null sink named "tone" at the given rate and channel positions (stereo
# unless given), WirePlumber, and PipeWire's PulseAudio server; stopped when
# the script (or the case) ends. start_pipewire <rate> [<positions>]
start_pipewire() {
  local dir=$PWD/pipewire
  mkdir -p "$dir/runtime" "$dir/state"
  chmod 700 "$dir/runtime"
  export HOME=$dir XDG_RUNTIME_DIR=$dir/runtime XDG_CONFIG_HOME=$dir/config XDG_STATE_HOME=$dir/state
  export LD_LIBRARY_PATH=$libs SPA_PLUGIN_DIR=$libs/spa-0.2 PIPEWIRE_MODULE_DIR=$libs/pipewire-0.3
  export PIPEWIRE_CONFIG_DIR=$pipewire_root/usr/share/pipewire
  export WIREPLUMBER_MODULE_DIR=$libs/wireplumber-0.4 WIREPLUMBER_DATA_DIR=$pipewire_root/usr/share/wireplumber
  export WIREPLUMBER_CONFIG_DIR=$dir/wireplumber
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/bus
  unset PULSE_SERVER
  pulse_socket=$dir/pulse-native

  # One fixed quantum: a capture stream that asks for a lower latency would
  # otherwise make the graph change its period while the tone plays.
  cat >"$dir/pipewire.conf" <<CONF
context.properties = {
  core.daemon = true
  core.name = pipewire-0
  default.clock.rate = $1
  default.clock.allowed-rates = [ $1 ]
  default.clock.quantum = 1024
  default.clock.min-quantum = 1024
  default.clock.max-quantum = 1024
  mem.allow-mlock = false
  log.level = 2
}
context.spa-libs = {
  audio.convert.* = audioconvert/libspa-audioconvert
  support.*       = support/libspa-support
}
context.modules = [
  { name = libpipewire-module-protocol-native }
  { name = libpipewire-module-metadata }
  { name = libpipewire-module-spa-node-factory }
  { name = libpipewire-module-client-node }
  { name = libpipewire-module-client-device }
  { name = libpipewire-module-adapter }
  { name = libpipewire-module-link-factory }
  { name = libpipewire-module-session-manager }
  { name = libpipewire-module-access args = { } }
]
context.objects = [
  { factory = spa-node-factory
    args = { factory.name = support.node.driver node.name = Dummy-Driver priority.driver = 20000 } }
  { factory = adapter
    args = {
      factory.name = support.null-audio-sink
      node.name = tone
      media.class = Audio/Sink
      audio.position = [ ${2:-FL FR} ]
      audio.rate = $1
      monitor.channel-volumes = false
      object.linger = true
    }
  }
]
CONF
  cat >"$dir/pipewire-pulse.conf" <<CONF
context.properties = { log.level = 2 }
context.spa-libs = {
  audio.convert.* = audioconvert/libspa-audioconvert
  support.*       = support/libspa-support
}
context.modules = [
  { name = libpipewire-module-protocol-native }
  { name = libpipewire-module-client-node }
  { name = libpipewire-module-adapter }
  { name = libpipewire-module-metadata }
  { name = libpipewire-module-protocol-pulse args = { server.address = [ "unix:$pulse_socket" ] } }
]
CONF
  # WirePlumber's own configuration, without the monitors of real devices.
  cp -r "$WIREPLUMBER_DATA_DIR" "$WIREPLUMBER_CONFIG_DIR"
  printf '%s\n' 'alsa_monitor.enabled = false' 'v4l2_monitor.enabled = false' \
    'libcamera_monitor.enabled = false' >"$WIREPLUMBER_CONFIG_DIR/main.lua.d/99-no-devices.lua"
  echo 'bluez_monitor.enabled = false' >"$WIREPLUMBER_CONFIG_DIR/bluetooth.lua.d/99-no-devices.lua"
  # ALSA as the system has it, with "default" going to PipeWire.
  cat >"$dir/asound.conf" <<CONF
</usr/share/alsa/alsa.conf>
pcm_type.pipewire { lib "$libs/alsa-lib/libasound_module_pcm_pipewire.so" }
ctl_type.pipewire { lib "$libs/alsa-lib/libasound_module_ctl_pipewire.so" }
pcm.!default { type pipewire playback_node "-1" capture_node "-1" }
ctl.!default { type pipewire }
CONF
  alsa_config=$dir/asound.conf
  # The same with PipeWire reached only by its own name, for -D.
  sed 's/^pcm\.!default .*/pcm.!default { type null }\npcm.tone_pipewire { type pipewire playback_node "-1" capture_node "-1" }/' \
    "$alsa_config" >"$dir/device.conf"
  device_config=$dir/device.conf

  server_pids=()
  capture_pid=""
  trap 'kill "${server_pids[@]}" $capture_pid 2>/dev/null; wait 2>/dev/null || true' EXIT
  dbus-daemon --session --nofork --address="$DBUS_SESSION_BUS_ADDRESS" >"$dir/dbus.log" 2>&1 &
  server_pids+=($!)
  "$pipewire_root/usr/bin/pipewire" -c "$dir/pipewire.conf" >"$dir/pipewire.log" 2>&1 &
  server_pids+=($!)
  for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.1; done
  "$pipewire_root/usr/bin/wireplumber" >"$dir/wireplumber.log" 2>&1 &
  server_pids+=($!)
  "$pipewire_root/usr/bin/pipewire" -c "$dir/pipewire-pulse.conf" >"$dir/pipewire-pulse.log" 2>&1 &
  server_pids+=($!)
  # Ready once WirePlumber has made the null sink the default one.
  for _ in $(seq 100); do
    [ "$(PULSE_SERVER=unix:$pulse_socket pactl get-default-sink 2>/dev/null)" = tone ] && return 0
    sleep 0.1
  done
  echo "PipeWire did not start: $(tail -n 5 "$dir"/*.log)" >&2
  exit 1
}

# Sets `run` to the command prefix of a route and `words` to what goes before
# the argument text: alsa (PipeWire's ALSA plugin, as ALSA's default device),
# device (the same plugin by -D, with no AMPMIX0n set and "default" playing
# nothing) or pulse (its PulseAudio server, by ALSA's pulse plugin).
route_command() {
  words=()
  if [ "$1" = pulse ]; then
    run=(env PULSE_SERVER="unix:$pulse_socket" AMPMIX03=pulse)
  elif [ "$1" = device ]; then
    run=(env -u PULSE_SERVER -u AMPMIX03 ALSA_CONFIG_PATH="$device_config")
    words=(-D tone_pipewire)
  else
    run=(env -u PULSE_SERVER ALSA_CONFIG_PATH="$alsa_config")
  fi
}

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
    same_bytes err.txt "$7"$'\n' || fail "$label: stderr: $(cat err.txt)"
  else
    [ ! -s err.txt ] || fail "$label: wrote to stderr: $(cat err.txt)"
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
  [ ! -s err.txt ] || fail "$label: wrote to stderr: $(cat err.txt)"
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
# sinks in ALSA's order, which both routes play in: no channel is moved or
# mixed. PipeWire's ALSA plugin reports that order, which the recording's
# (the usual WAVE order) differs from; the pulse plugin reports none.
six="FL FR RL RR FC LFE"
six_map=front-left,front-right,rear-left,rear-right,front-center,lfe
eight="$six SL SR"
eight_map=$six_map,side-left,side-right
note="tonegen: the output plays channels 3 on rear left, 4 on rear right, 5 on front centre and 6 on low frequency, where test.wav has them as front centre, low frequency, rear left and rear right"
start_case alsa-6 play_case alsa "/r2/f997/b16/s$rate/c6 --mute=3 --invert=6" s16le 12 \
  "$six" "$six_map" "$note"
start_case pulse-8 play_case pulse "/r2/f1000/b24/s$rate/c8/w3 --mute=8 --invert=2,5" s24le 24 \
  "$eight" "$eight_map"
start_case pulse-walk play_case pulse "/r3/f997/b16/s$rate/c6 --walk=1.3 --invert=2" s16le 12 \
  "$six" "$six_map"
start_case alsa-8 play_case alsa "/r2/f440/b24/s$rate/c8/w4 --mute=1 --invert=7" s24le 24 \
  "$eight" "$eight_map" "$note"
finish
