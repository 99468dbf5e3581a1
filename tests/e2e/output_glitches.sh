# SPDX-License-Identifier: MIT
# Glitches of a real output, told on standard error whether or not it is a
# terminal, with standard output as it always was: an underrun forced by
# stopping tonegen for a second while it plays into a private sound server,
# the server killed while tonegen plays, its reason before the status line,
# and a sink that starts late, which is no underrun.
source "$(dirname "$0")/lib.bash"

# Stopped for a second: the underrun as it is recovered, and the summary.
underrun() {
  local status=0 tonegen_pid expected
  start_sound_server 48000 s16le 2
  "$TONEGEN" /r4/b16/s48000 >out.txt 2>err.txt &
  tonegen_pid=$!
  sleep 1.5
  kill -STOP "$tonegen_pid"
  sleep 1
  kill -CONT "$tonegen_pid"
  wait "$tonegen_pid" || status=$?
  [ "$status" -eq 0 ] || fail "underrun: exit status $status"
  crlf_text expected "started." "${opening_lines[@]}" " opening audio output file" \
    " writing audio output file" " writing audio output file" " closing audio output file" \
    "${closing_lines[@]}" "stopped."
  same_bytes out.txt "$expected" || fail "underrun: console output"$'\n'"$(cat -A out.txt)"
  # The output starved for the second less what the device still held (its
  # buffer lasts 0.7 s).
  grep -qxE 'tonegen: underrun at 0:0[12]\.[0-9]: the output went 0\.[1-9][0-9] s without samples' err.txt ||
    fail "underrun: no report of it: $(cat -A err.txt)"
  grep -qxE 'tonegen: 1 underrun in 0:0[3-9]\.[0-9]: the output went 0\.[1-9][0-9] s without samples in all' err.txt ||
    fail "underrun: no summary: $(cat -A err.txt)"
  [ "$(besides_playing err.txt | wc -l)" -eq 2 ] ||
    fail "underrun: more on stderr than what played and the two lines: $(cat -A err.txt)"
  check_finished_wav test.wav
  check_samples test.wav "/r4/b16/s48000"
}

# The server killed mid-play: the mixer's reason, then (stdout) the status
# line of the wait that timed out and what it means; exit status 1. Both
# streams go to one file, whole lines each, so their order shows.
server_killed() {
  local status=0 tonegen_pid expected lost
  start_sound_server 48000 s16le 2
  "$TONEGEN" /b16/s48000 >both.txt 2>&1 &
  tonegen_pid=$!
  sleep 1.5
  kill -KILL "$sound_server_pid"
  # The server and its listener are gone: nothing is left to stop at the end.
  wait "$sound_server_pid" "$sink_listener_pid" 2>/dev/null || true
  trap - EXIT
  wait "$tonegen_pid" || status=$?
  [ "$status" -eq 1 ] || fail "server killed: exit status $status"
  crlf_text expected "started." "${opening_lines[@]}" "[00000280]" "${closing_lines[@]}" "stopped."
  grep -v '^tonegen: ' both.txt >out.txt || true
  same_bytes out.txt "$expected" || fail "server killed: console output"$'\n'"$(cat -A both.txt)"
  # What played comes first, before anything went wrong.
  [[ "$(sed -n '/^tonegen: /{p;q}' both.txt)" == "tonegen: playing 1000 Hz sine, "* ]] ||
    fail "server killed: what played is not told first: $(cat -A both.txt)"
  grep '^tonegen: \|^\[' both.txt | grep -v '^tonegen: playing ' >reports.txt || true
  lost=$(sed -n 1p reports.txt)
  [[ "$lost" == "tonegen: Ampmix03 (ALSA default) stopped playing: "?* ]] ||
    fail "server killed: the mixer's reason does not come first: $(cat -A reports.txt)"
  [ "$(sed -n 2p reports.txt)" = $'[00000280]\r' ] || fail "server killed: $(cat -A reports.txt)"
  [ "$(sed -n 3p reports.txt)" = "tonegen: the audio output stopped taking samples: no played buffer came back in time" ] ||
    fail "server killed: the time-out is not explained: $(cat -A reports.txt)"
  [ "$(wc -l <reports.txt)" -eq 3 ] || fail "server killed: $(cat -A reports.txt)"
  echo "server killed: ${lost#tonegen: }"
}

# A sink that starts late is no underrun. A null sink with nobody on its
# monitor, just resumed from suspend (as an idle sink is woken on a desktop),
# takes the first frames most of a second after the stream opens, often later
# than the device's buffer lasts; all the while the device refuses more, full.
# A check that passes by luck is rare: before the mixer thread took a device
# that refuses frames for a full one, 32 of 36 such runs told an underrun.
# Four cases of two runs each, every case on a server of its own.
late_start() {
  local run status
  start_sound_server 48000 s16le 2
  stop_sink_listener
  for run in 1 2; do
    pactl suspend-sink tone 1
    pactl suspend-sink tone 0
    status=0
    "$TONEGEN" -q /f440/b16/s48000 --seconds=2 >out.txt 2>err.txt || status=$?
    [ "$status" -eq 0 ] || fail "late start, run $run: exit status $status"
    [ ! -s err.txt ] || fail "late start, run $run: $(cat -A err.txt)"
  done
}

# Each case plays on a sound server of its own, side by side with the others.
start_case underrun underrun
start_case server-killed server_killed
for part in 1 2 3 4; do start_case "late-start-$part" late_start; done

finish
