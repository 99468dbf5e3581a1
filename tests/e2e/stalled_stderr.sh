# SPDX-License-Identifier: MIT
# A standard error that takes no bytes never stops the sound: a terminal
# whose output is stopped (Ctrl-S) while tonegen plays into a private sound
# server, and a pipe nobody reads. What was held for the person shows once
# the terminal goes on, before the console lines that follow it; the end of
# the run does not wait long for a pipe that never takes it.
# Each case plays on a sound server of its own, whose sink it captures, side
# by side with the others.
source "$(dirname "$0")/lib.bash"
STOPPED_TERMINAL=$(realpath "$(dirname "$0")/support/stopped_terminal.py")
args=/r8/s48000/b16/f440/v20
crlf_text console "started." "${opening_lines[@]}" " opening audio output file" \
  " writing audio output file" " writing audio output file" " closing audio output file" \
  "${closing_lines[@]}" "stopped."

# What the sink plays, from before the tone until after it.
start_capture() {
  parec -d tone.monitor --format=s16le --rate=48000 --channels=2 --raw --latency-msec=10 \
    >capture.raw &
  capture_pid=$!
  sleep 0.5
}
end_capture() {
  sleep 0.3
  kill "$capture_pid"
  wait "$capture_pid" 2>/dev/null || true
}

# Every sample was recorded, and played without a gap.
check_complete() {  # what, argument text
  check_finished_wav test.wav
  check_samples test.wav "$2"
  "$SUPPORT/compare_capture" test.wav capture.raw 4 0 >compare.txt 2>&1 ||
    fail "$1: the sink did not play test.wav whole: $(cat compare.txt)"
}

# tonegen on a terminal (both its outputs) whose output is stopped at
# <stop at> for <stop for> seconds, and with "stopped" tonegen itself is
# stopped from 2.5 s to 3.5 s; the screen goes to screen.txt, what showed
# after the terminal went on to resumed.txt. The console lines must stand
# whole and in order, as the live status is ended before each.
run_on_stopped_terminal() {  # what, stop at, stop for, argument text, [stopped]
  local status=0 resumed terminal_pid
  start_capture
  /usr/bin/python3 "$STOPPED_TERMINAL" raw.txt tonegen.pid "$2" "$3" "$TONEGEN" $4 >resume.txt &
  terminal_pid=$!
  if [ "${5:-}" = stopped ]; then
    sleep 2.5
    kill -STOP "$(cat tonegen.pid)"
    sleep 1
    kill -CONT "$(cat tonegen.pid)"
  fi
  wait "$terminal_pid" || status=$?
  end_capture
  [ "$status" -eq 0 ] || fail "$1: exit status $status"
  "$SUPPORT/terminal_screen" <raw.txt >screen.txt
  resumed=$(sed -n 's/^resumed at byte //p' resume.txt)
  tail -c +"$((resumed + 1))" raw.txt | "$SUPPORT/terminal_screen" >resumed.txt
  grep -v '^tonegen: ' screen.txt >console.txt
  cmp -s console.txt <(printf '%s' "$console" | tr -d '\r') ||
    fail "$1: console lines on the terminal:"$'\n'"$(cat screen.txt)"
}

# Stopped for three seconds: no underrun, the sink plays every frame, and
# the live status goes on where the terminal does.
terminal_stopped() {
  start_sound_server 48000 s16le 2
  run_on_stopped_terminal "terminal stopped" 1.5 3 "$args"
  check_complete "terminal stopped" "$args"
  grep -q 'underrun at' screen.txt && fail "terminal stopped: an underrun:"$'\n'"$(cat screen.txt)"
  grep -qxE 'tonegen: 0:0[7-9]\.[0-9] elapsed, 8\.0 of 8 s recorded into test\.wav, 0 underruns' screen.txt ||
    fail "terminal stopped: no final live status with no underrun:"$'\n'"$(cat screen.txt)"
  tr '\r' '\n' <resumed.txt | grep -qE '^tonegen: 0:0[4-9]\.[0-9] elapsed' ||
    fail "terminal stopped: the live status did not go on after the stop:"$'\n'"$(cat -A resumed.txt)"
}

# tonegen itself stopped for a second while the terminal is: the underrun,
# told by the mixer's thread while the terminal took no bytes, shows once it
# goes on, whole and once, with the live status and the summary after it.
notice_held() {
  local underrun summary
  start_sound_server 48000 s16le 2
  run_on_stopped_terminal "notice held" 1.5 3 "$args" stopped
  underrun='tonegen: underrun at 0:0[2-4]\.[0-9]: the output went [0-9.]+ s without samples'
  [ "$(grep -cxE "$underrun" resumed.txt)" -eq 1 ] ||
    fail "notice held: the underrun is not shown once after the stop:"$'\n'"$(cat resumed.txt)"
  grep -qxE 'tonegen: 0:0[7-9]\.[0-9] elapsed, 8\.0 of 8 s recorded into test\.wav, 1 underrun' screen.txt ||
    fail "notice held: no final live status:"$'\n'"$(cat screen.txt)"
  summary='tonegen: 1 underrun in 0:0[7-9]\.[0-9]: the output went [0-9.]+ s without samples in all'
  grep -qxE "$summary" screen.txt || fail "notice held: no underrun summary:"$'\n'"$(cat screen.txt)"
  ! grep -q '<' screen.txt || fail "notice held: control bytes on the screen:"$'\n'"$(cat screen.txt)"
}

# Stopped from 3 s to 9 s, past the end of a four-second recording and its
# pause: the console lines that follow wait, however long, for the live
# status to be ended on the terminal they share with it.
stopped_at_the_end() {
  start_sound_server 48000 s16le 2
  run_on_stopped_terminal "stopped at the end" 3 6 /r4/s48000/b16/f440/v20
  check_complete "stopped at the end" /r4/s48000/b16/f440/v20
  grep -qxE 'tonegen: 0:0[3-9]\.[0-9] elapsed, 4\.0 of 4 s recorded into test\.wav, 0 underruns' screen.txt ||
    fail "stopped at the end: no final live status of its own:"$'\n'"$(cat screen.txt)"
}

# Standard error a pipe that is full and never read, from before tonegen
# starts (with a passed-over option, its first line is due at once): the
# sound and test.wav are whole, standard output is as always, and the run
# ends about when it would have.
pipe_never_read() {
  local tonegen_pid ended status
  start_sound_server 48000 s16le 2
  mkfifo err.fifo
  exec 3<>err.fifo
  /usr/bin/python3 -c '
import os
fd = os.open("err.fifo", os.O_WRONLY | os.O_NONBLOCK)
try:
    while True:
        os.write(fd, b"x" * 4096)
except BlockingIOError:
    pass'
  start_capture
  "$TONEGEN" $args/zz >out.txt 2>err.fifo &
  tonegen_pid=$!
  ended=no
  # Eight seconds of sound, their play-out, and a second at most that
  # the first console line waits for standard error.
  for _ in $(seq 170); do
    kill -0 "$tonegen_pid" 2>/dev/null || { ended=yes; break; }
    sleep 0.1
  done
  [ "$ended" = yes ] || kill -KILL "$tonegen_pid"
  status=0
  wait "$tonegen_pid" || status=$?
  end_capture
  exec 3<&-
  [ "$ended" = yes ] || fail "pipe never read: still running after 17 s: $(cat -A out.txt)"
  [ "$status" -eq 0 ] || fail "pipe never read: exit status $status"
  same_bytes out.txt "$console" || fail "pipe never read: console output"$'\n'"$(cat -A out.txt)"
  check_complete "pipe never read" "$args/zz"
}

start_case terminal-stopped terminal_stopped
start_case notice-held notice_held
start_case stopped-at-the-end stopped_at_the_end
start_case pipe-never-read pipe_never_read

finish
