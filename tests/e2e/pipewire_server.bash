# SPDX-License-Identifier: MIT
# A private PipeWire for the end-to-end scripts that source this file (before
# lib.bash, which leaves the script's folder): start_pipewire starts it on a null sink, route_command gives the
# prefix that plays through it. PipeWire, WirePlumber and the plugin run from
# Debian's packages unpacked by scripts/unpack-pipewire; the server's files,
# sockets and D-Bus are in the scratch folder, and ALSA is pointed at PipeWire
# for these runs alone through ALSA_CONFIG_PATH. A script without the unpacked
# PipeWire is skipped.
pipewire_root=${TONEGEN_PIPEWIRE_ROOT:-$(dirname "${BASH_SOURCE[0]}")/../../build-deps/pipewire/root}
pipewire_root=$(realpath -m "$pipewire_root")
if [ ! -x "$pipewire_root/usr/bin/pipewire" ]; then
  echo "SKIPPED: no unpacked PipeWire in $pipewire_root (scripts/install-deps --test unpacks it)"
  exit 77
fi
libs=$(dirname "$(echo "$pipewire_root"/usr/lib/*/libpipewire-0.3.so.0)")
rate=48000

# Starts dbus-daemon (WirePlumber needs a session bus), PipeWire with one
# null sink named "tone" at the given rate and channel positions (stereo
# unless given), WirePlumber, and PipeWire's PulseAudio server; stopped when
# the script (or the case) ends. With "true" third, the sink's monitor
# carries the sink's volume. start_pipewire <rate> [<positions>] [true]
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

  # One fixed quantum, PipeWire's usual 1024 frames: a capture stream that
  # asks for a lower latency would otherwise make the graph change its period
  # while the tone plays. The server and its PulseAudio server run their
  # graph with real-time priority (module-rt), as PipeWire's own
  # configuration has them and a user's session grants through RTKit; here
  # directly, where the process may (as root), else at normal priority. No
  # kinder than a user's machine, and the jobs beside the tests cannot take
  # the processor from it.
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
  { name = libpipewire-module-rt args = { nice.level = -11 } flags = [ nofail ] }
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
      monitor.channel-volumes = ${3:-false}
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
  { name = libpipewire-module-rt args = { nice.level = -11 } flags = [ nofail ] }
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
pcm.tone_monitor { type pulse device "tone.monitor" server "unix:$pulse_socket" }
CONF
  alsa_config=$dir/asound.conf
  # The same with PipeWire reached only by its own name, for -D.
  sed 's/^pcm\.!default .*/pcm.!default { type null }\npcm.tone_pipewire { type pipewire playback_node "-1" capture_node "-1" }/' \
    "$alsa_config" >"$dir/device.conf"
  device_config=$dir/device.conf

  server_pids=()
  capture_pid=""
  trap 'kill "${server_pids[@]}" $capture_pid 2>/dev/null; wait 2>/dev/null || true' EXIT
  # Each starts once what it connects to is there: WirePlumber gives up at
  # once without the bus.
  dbus-daemon --session --nofork --address="$DBUS_SESSION_BUS_ADDRESS" >"$dir/dbus.log" 2>&1 &
  server_pids+=($!)
  wait_until 30 test -S "$dir/bus" || pipewire_failed
  "$pipewire_root/usr/bin/pipewire" -c "$dir/pipewire.conf" >"$dir/pipewire.log" 2>&1 &
  server_pids+=($!)
  wait_until 30 test -S "$XDG_RUNTIME_DIR/pipewire-0" || pipewire_failed
  "$pipewire_root/usr/bin/wireplumber" >"$dir/wireplumber.log" 2>&1 &
  server_pids+=($!)
  "$pipewire_root/usr/bin/pipewire" -c "$dir/pipewire-pulse.conf" >"$dir/pipewire-pulse.log" 2>&1 &
  server_pids+=($!)
  # Ready once WirePlumber has made the null sink the default one.
  wait_until 30 default_sink_is_tone || pipewire_failed
}
default_sink_is_tone() {
  [ "$(PULSE_SERVER=unix:$pulse_socket pactl get-default-sink 2>/dev/null)" = tone ]
}
pipewire_failed() {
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

