# SPDX-License-Identifier: MIT
# Standing still: a sound server that stops answering in the middle of a
# recording, and tonegen itself stopped and continued (Ctrl-Z, then fg).
# Each case plays on a sound server of its own, side by side with the others.
source "$(dirname "$0")/lib.bash"

start() {  # argument text
  env --default-signal=INT,TERM,HUP "$TONEGEN" "$1" >out.txt 2>err.txt &
  pid=$!
}

# Whether tonegen ends within this many tenths of a second.
ends_within() {
  for _ in $(seq "$1"); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

# The server stops answering: buffers stop coming back, the wait for one
# times out, the file is finished, and closing the device that does not
# answer is given up after about a second, so the run ends while the server
# still stands. Then the same with Ctrl-C once the time-out is reported,
# which ends the run as the signal does, never later than the file is done.
server_stops() {  # how: time-out or Ctrl-C
  local how=$1 args=/r20/b16/s48000 want=1 ended=yes status=0
  start_sound_server 48000 s16le 2
  start "$args"
  sleep 1.5
  kill -STOP "$sound_server_pid"
  if [ "$how" = Ctrl-C ]; then
    for _ in $(seq 100); do grep -q -F "[00000280]" out.txt && break; sleep 0.1; done
    kill -INT "$pid"
    want=130
  fi
  ends_within 150 || ended=no
  kill -CONT "$sound_server_pid"
  wait "$pid" || status=$?
  [ "$ended" = yes ] || fail "$how: still running 15 s after the server stopped: $(cat -A out.txt)"
  [ "$status" -eq "$want" ] || fail "$how: exit status $status, not $want"
  grep -q -F "[00000280]" out.txt || fail "$how: no time-out status: $(cat -A out.txt)"
  grep -q -F " closing audio output file" out.txt || fail "$how: the file was not closed"
  check_finished_wav test.wav
  check_samples test.wav "$args"
}

# Stopped for longer than the 2000 ms wait, then continued: the wait starts
# over, the run goes on to its end.
stopped_and_continued() {
  local args=/r4/b16/s48000 status=0
  start_sound_server 48000 s16le 2
  start "$args"
  for _ in $(seq 100); do grep -q -- " writing audio output file" out.txt && break; sleep 0.1; done
  sleep 0.5
  kill -STOP "$pid"
  sleep 3
  kill -CONT "$pid"
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "stopped and continued: exit status $status: $(cat -A out.txt)"
  ! grep -q -F "[00000280]" out.txt || fail "stopped and continued: the wait counted the stop"
  check_finished_wav test.wav
  check_samples test.wav "$args"
  [ "$(le_field test.wav 40 4)" -eq $((4 * 192000)) ] ||
    fail "stopped and continued: not all recorded"
}

start_case time-out server_stops time-out
start_case ctrl-c server_stops Ctrl-C
start_case stopped stopped_and_continued

finish
