# SPDX-License-Identifier: MIT
# The measurement through a private PipeWire's filter-chain: tonegen plays
# to the chain's sink, whose output goes to the null sink, and captures the
# null sink's monitor (nothing else listening on it). The chain is one of
# PipeWire's builtin filters with a known response: a peaking biquad, whose
# coefficients are the audio EQ cookbook's, or the convolver with an impulse
# response written here (a windowed-sinc low-pass); the truth is the
# formula's, or the impulse response's transfer function
# (support/measure_truth.py).
source "$(dirname "$0")/pipewire_server.bash"
source "$(dirname "$0")/lib.bash"
MEASURE_CASE=$(dirname "$SAMPLE_CHECK")/measure_case.py

# Starts PipeWire and, as a client of it, a filter-chain of the given
# builtin node on both channels, its sink `effect_input.known`, its output
# linked to the null sink `tone`. start_chain <node>
start_chain() {
  start_pipewire $rate
  # PipeWire's PulseAudio server's modules, the chain in place of the protocol.
  { head -n -1 pipewire/pipewire-pulse.conf | grep -v module-protocol-pulse
    cat <<CONF
  { name = libpipewire-module-filter-chain
    args = {
      node.description = "known filter"
      media.name = "known filter"
      filter.graph = { nodes = [ $1 ] }
      audio.channels = 2
      audio.position = [ FL FR ]
      capture.props = { node.name = "effect_input.known" media.class = Audio/Sink }
      playback.props = { node.name = "effect_output.known" node.passive = true
                         target.object = "tone" node.target = "tone" }
    }
  }
]
CONF
  } >chain.conf
  "$pipewire_root/usr/bin/pipewire" -c "$PWD/chain.conf" >chain.log 2>&1 &
  server_pids+=($!)
  wait_until 30 chain_is_linked || { echo "the filter-chain did not start: $(cat chain.log)" >&2; exit 1; }
  cat "$alsa_config" - >chain-alsa.conf <<CONF
pcm.chain_in { type pulse device "effect_input.known" server "unix:$pulse_socket" }
CONF
}
chain_is_linked() {
  PULSE_SERVER=unix:$pulse_socket pactl list short sinks 2>/dev/null | grep -q effect_input.known &&
    "$pipewire_root/usr/bin/pw-link" -l 2>/dev/null | grep -q "effect_output.known"
}

# chain_case <node> <tests> <change>...
chain_case() {
  local node=$1 tests=$2
  shift 2
  start_chain "$node"
  status=0
  env -u PULSE_SERVER ALSA_CONFIG_PATH=$PWD/chain-alsa.conf "$TONEGEN" -q -D chain_in --measure=tone_monitor \
    --report=report.json --tests="$tests" "/b24/s$rate" >out.txt 2>err.txt || status=$?
  [ "$status" -eq 0 ] || { fail "$*: exit status $status: $(cat err.txt)"; return; }
  /usr/bin/python3 "$MEASURE_CASE" check report.json $rate response "$@" 2>check.txt || fail "$(cat check.txt)"
}

# The convolver's impulse response: 63 taps of a Hann-windowed sinc
# low-pass at 8 kHz, as a 32-bit float WAV, the taps the truth is made of.
write_impulse_response() {
  /usr/bin/python3 - "$PWD/ir.wav" $rate <<'PY'
import sys
import numpy as np
import scipy.io.wavfile
import scipy.signal
taps = scipy.signal.firwin(63, 8000, window="hann", fs=int(sys.argv[2])).astype(np.float32)
scipy.io.wavfile.write(sys.argv[1], int(sys.argv[2]), taps)
PY
}

convolver_case() {
  write_impulse_response
  chain_case "{ type = builtin name = fir label = convolver config = { filename = \"$PWD/ir.wav\" } }" response \
    fir "$PWD/ir.wav"
}

start_case peaking chain_case \
  '{ type = builtin name = eq label = bq_peaking control = { "Freq" = 3000.0 "Q" = 2.0 "Gain" = -6.0 } }' response \
  peaking 3000 -6 2
start_case convolver convolver_case
finish
