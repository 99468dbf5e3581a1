# SPDX-License-Identifier: MIT
# --fade=MS: recordings that start with the fade-in and end with the fade-out
# at their last frame, sample for sample against the model, at every width;
# a fade longer than half the recording shortened with a line saying so; bad
# values refused. A break key while playing to a device (ALSA's file plugin
# in front of a sound server, which plays in real time): the fade-out is
# played before the process ends as the signal does, the device gets exactly
# the recording's samples, the fade-out last, then silence only, and the
# sink's capture holds them all; a second break key ends the run at once.
source "$(dirname "$0")/lib.bash"

# Timed recordings on the null output: argument text | MS | stderr line |
# --seconds=S, if any (recorded into test.wav by -o). A fade of exactly half
# the recording is kept as it is; a millisecond or a frame more is shortened.
recording_cases=(
  "/a0/r1/b16/s48000|100|"
  "/a0/r1/b32/s44100/f997|250|"
  "/a0/r1/b8/c1/s8000/w2/f440|300|"
  "/a0/r1/b24/s96000/w3/i2/m1|7|"
  "/a0/r1/b16/c1/s44100/w4/f5000/i1|7|"
  "/a0/r2/b16/s48000/v6|1500|tonegen: --fade=1500 is longer than half the recording: each fade takes 48000 frames (1000 ms)"
  "/a0/r1/b32/s1000/f499|60000|tonegen: --fade=60000 is longer than half the recording: each fade takes 500 frames (500 ms)"
  "/a0/r2/b16/s44100|1000|"
  "/a0/b16/s48000|1000||--seconds=2"
  "/a0/b16/s48000|1001|tonegen: --fade=1001 is longer than half the recording: each fade takes 48000 frames (1000 ms)|--seconds=2"
  "/a0/b16/c1/s1000/f499|1000||--seconds=2.001"
  "/a0/b16/c1/s1000/f499|1001|tonegen: --fade=1001 is longer than half the recording: each fade takes 1000 frames (1000 ms)|--seconds=2.001"
)
recording() {  # argument text, MS, stderr line, --seconds=S or nothing
  local status=0 length=()
  [ -z "$4" ] || length=("$4" -o test.wav)
  "$TONEGEN" "$1" "${length[@]}" "--fade=$2" >out.txt 2>err.txt || status=$?
  [ "$status" -eq 0 ] || fail "$1 $4 --fade=$2: exit status $status"
  [ "$(besides_playing err.txt)" = "$3" ] || fail "$1 $4 --fade=$2: stderr $(cat -A err.txt)"
  check_finished_wav test.wav
  check_samples test.wav "$1" "--fade=$2" ${4:+"$4"}
}

# --fade=0 leaves every byte as it was.
no_fade() {
  local text
  for text in "/a0/r1/b16/s48000 --fade=0" "/a0/r1/b8/w2/f440 --fade=00"; do
    mkdir -p plain faded
    (cd plain && "$TONEGEN" ${text% *} >/dev/null)
    (cd faded && "$TONEGEN" $text >/dev/null)
    cmp -s plain/test.wav faded/test.wav || fail "$text: not the recording without a fade"
    rm -r plain faded
  done
}

bad_values() {
  local value status
  for value in -5 abc "" 1.5 5. " 5" 60001 99999999999999999999 0x10; do
    status=0
    "$TONEGEN" /a0/r1 "--fade=$value" >out.txt 2>err.txt || status=$?
    [ "$status" -eq 2 ] || fail "--fade=$value: exit status $status, not 2"
    grep -q "^tonegen: bad value \".*\" for --fade: .*; write --fade=MS\$" err.txt ||
      fail "--fade=$value: $(cat -A err.txt)"
    [ ! -s out.txt ] && [ ! -e test.wav ] || fail "--fade=$value: the run started"
  done
}

# The device: ALSA's file plugin keeps what it is given and passes it to the
# sound server, which plays it in real time.
device() {
  start_sound_server 48000 s16le 2
  cat >asound.conf <<CONF
</usr/share/alsa/alsa.conf>
pcm.bytes { type file slave.pcm "pulse" file "device.raw" format raw }
CONF
  export ALSA_CONFIG_PATH=$PWD/asound.conf AMPMIX05=bytes
}

# Milliseconds since the epoch.
now_ms() { date +%s%3N; }

# Ctrl-C while recording: the process ends by the signal once the fade-out
# has played, the file holds the frames played (the fade-out last), and the
# device got silence, exactly the file's samples, then silence only.
break_while_recording() {
  local status=0 sent took data capture_pid
  device
  parec -d tone.monitor --format=s16le --rate=48000 --channels=2 --raw --latency-msec=10 >capture.raw &
  capture_pid=$!
  sleep 0.5
  start_with_signals /a5/r300/b16/s48000 --fade=400
  wait_for_line " writing audio output file"
  sleep 1
  sent=$(now_ms)
  kill -s INT "$pid"
  wait "$pid" || status=$?
  took=$(($(now_ms) - sent))
  sleep 0.3
  kill "$capture_pid"
  wait "$capture_pid" 2>/dev/null || true
  [ "$status" -eq 130 ] || fail "recording: exit status $status, not 130"
  [ "$took" -ge 400 ] && [ "$took" -lt 4000 ] || fail "recording: ended $took ms after the break"
  [ -z "$(besides_playing err.txt)" ] || fail "recording: stderr $(cat err.txt)"
  [ "$(grep -c stopped. out.txt)" -eq 1 ] || fail "recording: $(cat -A out.txt)"
  check_finished_wav test.wav
  check_samples test.wav /a5/r300/b16/s48000 --fade=400
  data=$(le_field test.wav 40 4)
  [ "$data" -gt $((48000 * 4)) ] || fail "recording: only $data bytes recorded"
  # The recording in what the device got: after whole frames of silence, and
  # followed by silence only.
  if ! python3 - device.raw test.wav <<'PY'
import sys
device = open(sys.argv[1], "rb").read()
data = open(sys.argv[2], "rb").read()[44:]
at = device.find(data)
if at < 0 or at % 4 or device[:at].strip(b"\0") or device[at + len(data):].strip(b"\0"):
    sys.exit(f"the device did not get silence, the recording's {len(data)} bytes, then silence (at {at})")
PY
  then
    fail "recording: what the device got"
  fi
  # And the sound server's sink played all of it, the fade-out to its end.
  "$SUPPORT/compare_capture" test.wav capture.raw 4 0 || fail "recording: the sink's capture"
}

# Ctrl-C while only playing: the sound fades out over MS, then stops; the
# process ends by the signal. A second Ctrl-C during the fade ends it at
# once, playing or recording (the file then finished first).
break_while_playing() {  # MS, second break after tenths of a second (0: none), text
  local status=0 sent took
  device
  start_with_signals "/a5/b16/s48000$3" "--fade=$1"
  wait_for_line " creating event semaphore"
  sleep 1
  sent=$(now_ms)
  kill -s INT "$pid"
  if [ "$2" -ne 0 ]; then
    sleep "0.$2"
    kill -s INT "$pid" 2>/dev/null || true
  fi
  wait "$pid" || status=$?
  took=$(($(now_ms) - sent))
  [ "$status" -eq 130 ] || fail "playing --fade=$1: exit status $status, not 130"
  [ -z "$(besides_playing err.txt)" ] || fail "playing --fade=$1: stderr $(cat err.txt)"
  if [ -n "$3" ]; then
    grep -q -F " closing audio output file" out.txt || fail "second break: file not closed"
    check_finished_wav test.wav
  fi
  if [ "$2" -eq 0 ]; then
    [ "$took" -ge "$1" ] && [ "$took" -lt $(($1 + 4000)) ] ||
      fail "playing --fade=$1: ended $took ms after the break"
    [ "$(grep -c stopped. out.txt)" -eq 1 ] || fail "playing: $(cat -A out.txt)"
    # What the device got ends with the fade-out: full level a fade before the
    # last sounding frame, falling to silence, then silence only.
    python3 - device.raw "$1" <<'PY' || fail "playing --fade=$1: the device's last frames"
import array, sys
samples = array.array("h", open(sys.argv[1], "rb").read())
fade = int(sys.argv[2]) * 48
last = max(i for i, s in enumerate(samples) if s) // 2  # the last sounding frame
def peak(first, count):
    return max(abs(s) for s in samples[2 * first:2 * (first + count)])
full = peak(last - fade - 480, 480)  # the 10 ms before the fade-out
if full < 32000 or peak(last - fade // 10, fade // 10) > full // 40 or peak(last - fade // 2 - 24, 48) > full * 0.55:
    sys.exit(f"no raised-cosine fade-out over {fade} frames before frame {last}")
PY
  else
    [ "$took" -lt $((${2}00 + 1500)) ] || fail "second break: ended $took ms after the first"
  fi
}

for i in "${!recording_cases[@]}"; do
  IFS='|' read -r text ms line seconds <<<"${recording_cases[$i]}"
  start_case "recording/$i" recording "$text" "$ms" "$line" "$seconds"
done
start_case no-fade no_fade
start_case bad-values bad_values
start_case break-recording break_while_recording
start_case break-playing break_while_playing 1000 0 ""
start_case second-break break_while_playing 5000 5 ""
start_case second-break-recording break_while_playing 5000 5 /r300

finish
