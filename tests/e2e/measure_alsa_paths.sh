# SPDX-License-Identifier: MIT
# The measurement through real paths of a private PulseAudio, nothing else
# listening on its monitor: the sink's monitor at the sink's own format is
# an exact digital loop (flat, its THD+N and noise the format's own floor);
# ALSA's route plugin and a LADSPA plugin (the SDK's one-pole low-pass) on
# the capture are paths whose response the plugin's formula gives
# (support/measure_truth.py). Two runs through such servers agree within
# 0.05 dB in their response.
source "$(dirname "$0")/lib.bash"
MEASURE_CASE=$(dirname "$SAMPLE_CHECK")/measure_case.py

command -v pulseaudio >/dev/null && command -v pactl >/dev/null || {
  echo "PulseAudio is not installed: skipped"
  exit 77
}
[ -f /usr/lib/ladspa/filter.so ] || {
  echo "the LADSPA SDK's plugins are not installed (scripts/install-deps --test): skipped"
  exit 77
}
rate=48000

# A private server whose null sink holds the given format, with no listener
# on its monitor; ALSA plays to `tone_out` and captures the monitor as
# `monitor`, through the route plugin as `routed` (half the gain, and a
# thousandth of each channel in the other) and through the LADSPA low-pass
# at 4 kHz as `lowpassed`.
start_server() {  # sink format
  start_sound_server $rate "$1" 2
  kill "$sink_listener_pid"
  wait "$sink_listener_pid" 2>/dev/null || true
  cat /usr/share/alsa/alsa.conf - >alsa.conf <<CONF
pcm.tone_out { type pulse device "tone" }
pcm.monitor { type pulse device "tone.monitor" }
pcm.routed { type route slave { pcm "plug:monitor" channels 2 }
             ttable.0.0 0.5 ttable.0.1 0.001 ttable.1.0 0.001 ttable.1.1 0.5 }
pcm.lowpassed { type plug slave.pcm { type ladspa slave.pcm "plug:monitor" path "/usr/lib/ladspa"
                                      plugins [ { label lpf input { controls [ 4000 ] } } ] } }
CONF
  export ALSA_CONFIG_PATH=$PWD/alsa.conf
}

# path_case <sink format> <capture> <argument text> <groups> <tests> <change>...
path_case() {
  local format=$1 capture=$2 args=$3 groups=$4 tests=$5
  shift 5
  start_server "$format"
  status=0
  "$TONEGEN" -q -D tone_out --measure="$capture" --report=report.json --tests="$tests" "$args" \
    >out.txt 2>err.txt || status=$?
  [ "$status" -eq 0 ] || { fail "$capture $args: exit status $status: $(cat err.txt)"; return; }
  /usr/bin/python3 "$MEASURE_CASE" check report.json $rate "$groups" "$@" 2>check.txt ||
    fail "$capture: $(cat check.txt)"
}

# The monitor of a 16-bit sink: what was played, exactly; its THD+N and its
# noise on two servers side by side, whose responses agree.
digital_case() {  # tests
  path_case s16le monitor "/b16/s$rate" "level,$1" "$1" exact 16
}

start_case digital-1 digital_case response,thd
start_case digital-2 digital_case response,noise
start_case routed path_case s32le routed "/b24/s$rate" response,crosstalk response,crosstalk mix 0.5 0.001
start_case ladspa path_case s32le lowpassed "/b24/s$rate" response response one-pole 4000
wait_for_cases
/usr/bin/python3 "$MEASURE_CASE" agree digital-1/report.json digital-2/report.json 0.05 2>agree.txt ||
  fail "the digital loop, two runs: $(cat agree.txt)"
finish
