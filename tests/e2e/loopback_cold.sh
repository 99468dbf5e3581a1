# SPDX-License-Identifier: MIT
# The loopback check through a private PulseAudio whose null sinks have no
# other client: a monitor nobody listens to starts late (its first frames
# come a second or more after it is opened), as a converter that locks
# mutes its first frames; the check waits for the capture and plays a
# lead-in, so the whole signal comes back, or its start is told missing and
# the rest bit-perfect. A 32-bit sink copies a single stream at 100%, so what
# arrives is what was sent. Two checks at once, each capturing the other's
# sink, are not bit-perfect: each run's signal is its own.
source "$(dirname "$0")/lib.bash"

command -v pulseaudio >/dev/null && command -v pactl >/dev/null || {
  echo "PulseAudio is not installed: skipped"
  exit 77
}

rate=48000

# A private server with two 32-bit null sinks, tone and other, and nothing on
# their monitors (the listener lib.bash keeps on tone's is stopped); ALSA's
# pulse plugin plays to out_tone and out_other and captures mon_tone and
# mon_other.
start_cold_server() {
  start_sound_server $rate s32le 2
  stop_sink_listener
  pactl load-module module-null-sink sink_name=other rate=$rate format=s32le channels=2 >/dev/null
  cat /usr/share/alsa/alsa.conf - >alsa.conf <<CONF
pcm.out_tone { type pulse device "tone" }
pcm.out_other { type pulse device "other" }
pcm.mon_tone { type pulse device "tone.monitor" }
pcm.mon_other { type pulse device "other.monitor" }
CONF
  export ALSA_CONFIG_PATH=$PWD/alsa.conf
}

# check <output> <capture> <out file> <argument text>...: sets status.
check() {
  local output=$1 capture=$2 out=$3
  shift 3
  status=0
  "$TONEGEN" -q -D "$output" --loopback="$capture" "$@" >"$out" 2>"${out%.txt}.err" || status=$?
}

# The whole signal back, or all but a start that is told missing: nothing
# else, and the rest exact.
expect_whole_or_late() {  # label, bits, frames
  local last
  last=$(tail -n 1 out.txt)
  if [ "$status" -eq 0 ]; then
    [[ $last =~ ^bit-perfect:\ $2-bit\ $rate\ Hz\ stereo,\ $3\ frames\ identical,\ path\ delay\ [0-9]+\ frames ]] ||
      fail "$1: $(cat out.txt)"
    # A monitor's bit-perfect answer says what it cannot see, and nothing else.
    [ "$(wc -l <out.txt)" -eq 2 ] || fail "$1: findings beside bit-perfect: $(cat out.txt)"
    head -n 1 out.txt | grep -qE "^the capture is a sound server's monitor, which is often taken before the sink's volume: .*snd-aloop or the device's own loopback$" ||
      fail "$1: no word of what a monitor cannot see: $(cat out.txt)"
  else
    [[ $last =~ ^not\ bit-perfect:\ start\ missing\;\ $2-bit ]] || fail "$1: status $status: $(cat out.txt out.err)"
    grep -qE "^the first .* did not come back; the rest is bit-perfect$" out.txt || fail "$1: $(cat out.txt)"
  fi
}

cold_case() {  # bits
  start_cold_server
  check out_tone mon_tone out.txt "/b$1/s$rate/r2"
  expect_whole_or_late "cold monitor, $1 bits" "$1" $((2 * rate))
}

# --seed plays a given signal again: named in the answer, and in test.wav
# as the model has it.
seed_case() {
  start_cold_server
  check out_tone mon_tone out.txt --seed=4242 "/b24/s$rate/r1"
  expect_whole_or_late "--seed" 24 "$rate"
  tail -n 1 out.txt | grep -qE ", seed 4242$" || fail "--seed: $(tail -n 1 out.txt)"
  /usr/bin/python3 "$(dirname "$SAMPLE_CHECK")/check_signal_file.py" test.wav 24 2 $rate $rate 4242 ||
    fail "--seed: test.wav is not the check signal of seed 4242"
}

# Each check plays to one sink and captures the other's monitor: each hears
# the other's signal, which is never its own.
crossed_case() {
  start_cold_server
  check out_tone mon_other a.txt "/b24/s$rate" --seconds=3 &
  local a=$!
  check out_other mon_tone b.txt "/b24/s$rate" --seconds=3
  local b_status=$status
  wait $a || true
  local out
  for out in a.txt b.txt; do
    tail -n 1 "$out" | grep -qE "^not bit-perfect: nothing recognisable came back; 24-bit" ||
      fail "crossed checks, $out: $(cat "$out" "${out%.txt}.err")"
  done
  [ "$b_status" -eq 1 ] || fail "crossed checks: exit status $b_status"
}

start_case cold-16 cold_case 16
start_case cold-24 cold_case 24
start_case cold-32 cold_case 32
start_case seed seed_case
start_case crossed crossed_case
finish
