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

# A private server with two 32-bit null sinks, a and b, and nothing on their
# monitors; ALSA's pulse plugin plays to out_a, out_b and captures mon_a, mon_b.
start_cold_server() {
  local dir=$PWD/server
  mkdir -p "$dir/runtime" "$dir/state"
  {
    echo "load-module module-null-sink sink_name=a rate=$rate format=s32le channels=2"
    echo "load-module module-null-sink sink_name=b rate=$rate format=s32le channels=2"
    echo "load-module module-native-protocol-unix socket=$dir/native auth-anonymous=1"
    echo "set-default-sink a"
  } >"$dir/server.pa"
  export HOME=$dir XDG_RUNTIME_DIR=$dir/runtime PULSE_RUNTIME_PATH=$dir/runtime PULSE_STATE_PATH=$dir/state
  export PULSE_SERVER=unix:$dir/native
  pulseaudio -n -F "$dir/server.pa" --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    --disable-shm=yes --log-target=file:"$dir/server.log" --log-level=warning &
  server_pid=$!
  trap 'kill $server_pid 2>/dev/null; wait 2>/dev/null || true' EXIT
  local _
  for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
  done
  pactl info >/dev/null 2>&1 || { fail "the sound server did not start: $(cat "$dir/server.log")"; return 1; }
  cat /usr/share/alsa/alsa.conf - >alsa.conf <<CONF
pcm.out_a { type pulse device "a" }
pcm.out_b { type pulse device "b" }
pcm.mon_a { type pulse device "a.monitor" }
pcm.mon_b { type pulse device "b.monitor" }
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
    [ "$(wc -l <out.txt)" -eq 1 ] || fail "$1: findings beside bit-perfect: $(cat out.txt)"
  else
    [[ $last =~ ^not\ bit-perfect:\ start\ missing\;\ $2-bit ]] || fail "$1: status $status: $(cat out.txt out.err)"
    grep -qE "^the first .* did not come back .*; the rest is bit-perfect$" out.txt || fail "$1: $(cat out.txt)"
  fi
}

cold_case() {  # bits
  start_cold_server || return 0
  check out_a mon_a out.txt "/b$1/s$rate/r2"
  expect_whole_or_late "cold monitor, $1 bits" "$1" $((2 * rate))
}

# --seed plays a given signal again: named in the answer, and in test.wav
# as the model has it.
seed_case() {
  start_cold_server || return 0
  check out_a mon_a out.txt --seed=4242 "/b24/s$rate/r1"
  expect_whole_or_late "--seed" 24 "$rate"
  tail -n 1 out.txt | grep -qE ", seed 4242$" || fail "--seed: $(tail -n 1 out.txt)"
  /usr/bin/python3 "$(dirname "$SAMPLE_CHECK")/check_signal_file.py" test.wav 24 2 $rate $rate 4242 ||
    fail "--seed: test.wav is not the check signal of seed 4242"
}

# Each check plays to one sink and captures the other's monitor: each hears
# the other's signal, which is never its own.
crossed_case() {
  start_cold_server || return 0
  check out_a mon_b a.txt "/b24/s$rate" --seconds=3 &
  local a=$!
  check out_b mon_a b.txt "/b24/s$rate" --seconds=3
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
