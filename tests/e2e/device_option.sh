# SPDX-License-Identifier: MIT
# -D NAME / --device=NAME plays on the ALSA device NAME with no AMPMIX0n
# variable set, over whatever /a names (told on stderr): on ALSA's file
# plugin, which keeps the bytes it gets, and on a private sound server, whose
# sink is captured, each compared bit for bit with test.wav, the console as
# without it. A NAME that is empty or holds control characters is refused
# (status 2, nothing run); one ALSA cannot open fails the run as a device
# does (status 1, the reason on stderr). And -l gives up the test open of an
# output that does not answer.
source "$(dirname "$0")/lib.bash"
system_conf=${ALSA_CONFIG_PATH:-/usr/share/alsa/alsa.conf}
if [ ! -r "$system_conf" ]; then
  echo "skipped: no $system_conf to build on"
  exit 77
fi
# No device is bound by the environment, and "default" plays nothing: ALSA's
# configuration without the hooks that would turn it over to a running sound
# server, so that only -D reaches the server.
unset AMPMIX00 AMPMIX01 AMPMIX02 AMPMIX03 AMPMIX04 AMPMIX05 AMPMIX06 AMPMIX07 AMPMIX08
sed "/^@hooks \[/,/^\]/d" "$system_conf" >asound.conf
cat >>asound.conf <<CONF
pcm.!default { type null }
pcm.pulse { type pulse }
pcm.bytes { type file slave.pcm "null" file "device.raw" format raw }
CONF
export ALSA_CONFIG_PATH=$WORK/asound.conf
args=/r1/s48000/b16/f997

# The console lines of a recording, as without -D.
crlf_text recording_lines "started." "${opening_lines[@]}" " opening audio output file" \
  " writing audio output file" " writing audio output file" " closing audio output file" \
  "${closing_lines[@]}" "stopped."

# Runs tonegen with the words given; sets status, and out.txt / err.txt.
run() {
  status=0
  timeout 20 "$TONEGEN" "$@" >out.txt 2>err.txt || status=$?
}

# On the file plugin, in the words' forms, over each /a: the device gets
# silence, then exactly test.wav's samples. /a1 is bound to nothing and /a0
# plays on "null", so only the chosen output can have made device.raw.
file_plugin() {  # stderr (or "") argument-text words...
  local told=$1 text=$2 name="${*:3}"
  shift 2
  run "$@"
  [ "$status" -eq 0 ] || { fail "$name: exit status $status: $(cat -A out.txt err.txt)"; return; }
  same_bytes out.txt "$recording_lines" || fail "$name: console output"$'\n'"$(cat -A out.txt)"
  same_bytes <(besides_playing err.txt) "${told:+$told$'\n'}" || fail "$name: stderr $(cat -A err.txt)"
  check_finished_wav test.wav
  check_samples test.wav "$text"
  local lead=$(($(stat -c %s device.raw) - $(le_field test.wav 40 4)))
  [ "$lead" -ge 0 ] && [ "$(head -c "$lead" device.raw | tr -d '\000' | wc -c)" -eq 0 ] ||
    fail "$name: the device did not get silence before the samples"
  cmp -s <(tail -c "+$((lead + 1))" device.raw) <(tail -c +45 test.wav) ||
    fail "$name: the device did not get exactly test.wav's samples"
}

# On a private sound server, reached only by -D pulse: the sink's capture
# holds test.wav's samples, from the first to the last frame.
sound_server() {
  start_sound_server 48000 s16le 2
  parec -d tone.monitor --format=s16le --rate=48000 --channels=2 --raw --latency-msec=10 >capture.raw &
  local capture_pid=$!
  sleep 0.5
  run -D pulse "$args"
  sleep 0.3
  kill "$capture_pid"
  wait "$capture_pid" 2>/dev/null || true
  [ "$status" -eq 0 ] || { fail "-D pulse: exit status $status: $(cat -A out.txt err.txt)"; return; }
  same_bytes out.txt "$recording_lines" || fail "-D pulse: console output"$'\n'"$(cat -A out.txt)"
  [ -z "$(besides_playing err.txt)" ] || fail "-D pulse: wrote to stderr: $(cat err.txt)"
  check_finished_wav test.wav
  check_samples test.wav "$args"
  "$SUPPORT/compare_capture" test.wav capture.raw 4 0 >compare.txt 2>&1 ||
    fail "-D pulse: the capture differs from test.wav: $(cat compare.txt)"
}

# A sound server that stopped answering holds the open of its output: -l
# gives it up and says so, and tries the rest.
stopped_server() {
  start_sound_server 48000 s16le 2
  kill -STOP "$sound_server_pid"
  AMPMIX02=pulse run -l
  kill -CONT "$sound_server_pid"
  [ "$status" -eq 0 ] || fail "-l with a stopped server: exit status $status: $(cat err.txt)"
  tr -s ' ' <out.txt >squeezed.txt
  grep -qxF " Ampmix00 null built in (AMPMIX00 is not set); opens" squeezed.txt &&
    grep -qxF " Ampmix03 default built in (AMPMIX03 is not set); the default device; opens" \
      squeezed.txt &&
    grep -qxF " Ampmix02 pulse from AMPMIX02; does not open: it did not answer within a second" \
      squeezed.txt || fail "-l with a stopped server:"$'\n'"$(cat out.txt)"
}

over_a1="tonegen: -D bytes holds over /a1: the tone plays on ALSA bytes, not on Ampmix01"
start_case short file_plugin "" "$args" -D bytes "$args"
start_case joined file_plugin "$over_a1" "/a1$args" -Dbytes "/a1$args"
start_case long file_plugin "" "$args" --device=bytes "$args"
start_case long-apart file_plugin \
  "tonegen: -D bytes holds over /a0: the tone plays on ALSA bytes, not on Ampmix00" \
  "/a0$args" --device bytes "/a0$args"
start_case last-counts file_plugin "$over_a1" "/a1$args" -D null "/a1$args" --device=bytes
start_case sound-server sound_server
start_case stopped-server stopped_server

# Refused before anything runs: status 2, one line on stderr, no file.
# words | stderr
refusals=(
  "-D||tonegen: --device needs a value; write --device=NAME"
  "--device=|/r1|tonegen: bad value \"\" for --device: an ALSA device name cannot be empty; write --device=NAME"
  "-D|$(printf 'hw:1\t,0')|tonegen: bad value \"hw:1\\t,0\" for --device: an ALSA device name cannot hold control characters; write --device=NAME"
  "--device=$(printf 'x\033[2J')|/r1|tonegen: bad value \"x\\x1b[2J\" for --device: an ALSA device name cannot hold control characters; write --device=NAME"
)
for refusal in "${refusals[@]}"; do
  IFS='|' read -r word value line <<<"$refusal"
  words=("$word")
  [ -z "$value" ] || words+=("$value")
  run "${words[@]}"
  name=$(printf '%q ' "${words[@]}")
  [ "$status" -eq 2 ] || fail "$name: exit status $status"
  [ ! -s out.txt ] && [ ! -e test.wav ] && [ ! -e device.raw ] || fail "$name: a run started"
  same_bytes err.txt "$line"$'\n' || fail "$name: stderr $(cat -A err.txt)"
done
# And with -D and a text that cannot run, -D is refused first.
run --device= /a0/r1
[ "$status" -eq 2 ] && [ ! -e test.wav ] || fail "--device= /a0/r1: a run started"

# An output ALSA cannot open: the device text on stdout as for a bound device,
# the reason and the ways out on stderr, status 1, no file.
run -D nosuch "$args"
[ "$status" -eq 1 ] || fail "-D nosuch: exit status $status"
crlf_text expected "started." " opening ampmixer device" "ALSA nosuch cannot be opened: Unknown PCM nosuch"
same_bytes out.txt "$expected" || fail "-D nosuch: console output"$'\n'"$(cat -A out.txt)"
same_bytes err.txt "tonegen: ALSA nosuch cannot be opened: Unknown PCM nosuch
tonegen: ALSA nosuch cannot play here: -D null runs without sound, -D <ALSA name> plays on another output, tonegen -l lists the outputs"$'\n' ||
  fail "-D nosuch: stderr $(cat -A err.txt)"
[ ! -e test.wav ] || fail "-D nosuch: test.wav was made"

finish
