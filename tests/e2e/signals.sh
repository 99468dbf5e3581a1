# SPDX-License-Identifier: MIT
# Ctrl-C, SIGTERM and every other signal that ends a process, with and
# without a recording: the file is finished with the sizes counted so far,
# the device closed, and the process ends as the signal ends it; also with
# two signals at once, and with a break in the first milliseconds. A second
# tonegen in the same folder cannot take the file.
source "$(dirname "$0")/lib.bash"
# Played in real time on a sound server, so the runs are still streaming when
# the signals come.
start_sound_server 48000 s16le 2


check_signal_end() {  # name, signal, expected status, recording (yes/no)
  local name=$1 signal=$2 want=$3 recording=$4 status=0
  sleep 0.5
  kill -s "$signal" "$pid"
  wait "$pid" || status=$?
  [ "$status" -eq "$want" ] || fail "$name: exit status $status, not $want"
  [ -z "$(besides_playing err.txt)" ] || fail "$name: wrote to stderr: $(cat err.txt)"
  local expected
  if [ "$recording" = yes ]; then
    crlf_text expected " writing audio output file" " closing audio output file" "${closing_lines[@]}" "stopped."
    check_finished_wav test.wav
    check_samples test.wav "/r300/b16/s48000"
    [ "$(le_field test.wav 40 4)" -gt 0 ] || fail "$name: nothing recorded"
  else
    crlf_text expected "${closing_lines[@]}" "stopped."
    [ ! -e test.wav ] || fail "$name: a test.wav was made"
  fi
  tail -c ${#expected} out.txt >tail.txt
  same_bytes tail.txt "$expected" || fail "$name: closing lines"$'\n'"$(cat -A out.txt)"
  [ "$(grep -c stopped. out.txt)" -eq 1 ] || fail "$name: the exit routine ran more than once"
}

# A run ended by a signal, playing or recording:
# signal_case <name> <signal> <expected status> <recording: yes or no>
signal_case() {
  if [ "$4" = yes ]; then
    start_with_signals /r300/b16/s48000
    wait_for_line " writing audio output file"
  else
    start_with_signals /b16/s48000
    wait_for_line " creating event semaphore"
  fi
  check_signal_end "$@"
}

# A second tonegen cannot replace the file the first one is recording.
second_tonegen() {
  local status=0 first
  start_with_signals /r300/b16/s48000
  first=$pid
  wait_for_line " writing audio output file"
  mv out.txt first.txt
  "$TONEGEN" /a0/r1 >second.txt || status=$?
  [ "$status" -eq 1 ] || fail "second tonegen: exit status $status"
  grep -q -F "[00000020]" second.txt ||
    fail "second tonegen: no sharing violation: $(cat -A second.txt)"
  kill -s INT "$first"
  status=0
  wait "$first" || status=$?
  [ "$status" -eq 130 ] || fail "first tonegen: exit status $status"
  check_finished_wav test.wav
  check_samples test.wav "/r300/b16/s48000"
}

# timeout signals tonegen and then its whole group: two signals at once. The
# second may cut the device close short, but only once the file is finished.
timeout_run() {  # run number
  local status=0
  timeout 2 "$TONEGEN" /r10/b16/s48000 >out.txt 2>err.txt || status=$?
  [ "$status" -eq 124 ] || fail "timeout run $1: exit status $status"
  grep -q -F " closing audio output file" out.txt || fail "timeout run $1: file not closed"
  check_finished_wav test.wav
  check_samples test.wav "/r10/b16/s48000"
}

# A break in the first milliseconds, before or after test.wav is replaced:
# the old file stays as it was, or the new one has its header, never neither.
# The run takes some 40 ms on the null output, which ends it as soon as the
# file is written; on a busy machine it may still end before the break.
early_breaks() {  # first run number, last run number
  local run
  for run in $(seq "$1" "$2"); do
    printf 'an older recording' >test.wav
    env --default-signal=INT "$TONEGEN" /a0/r5 >out.txt 2>err.txt &
    pid=$!
    sleep "$(printf '0.%03d' $((RANDOM % 20)))"
    kill -s INT "$pid" 2>/dev/null || true
    wait "$pid" || true
    if [ "$(head -c 8 test.wav)" != "an older" ]; then
      [ "$(stat -c %s test.wav)" -ge 44 ] ||
        { fail "early break run $run: test.wav without header"; continue; }
      check_finished_wav test.wav
    fi
  done
}

# The runs are independent: they run side by side, each in a folder of its own.
start_case ctrl-c-recording signal_case "Ctrl-C while recording" INT 130 yes
start_case sigterm-recording signal_case "SIGTERM while recording" TERM 143 yes
start_case ctrl-c-playing signal_case "Ctrl-C while playing" INT 130 no
start_case sighup-playing signal_case "SIGHUP while playing" HUP 129 no
start_case second-tonegen second_tonegen
# Every other signal whose default action ends the process is a break key
# too; the process then ends by it (no core: SIGQUIT and SIGXCPU dump one).
ulimit -c 0
for name in QUIT USR1 USR2 ALRM VTALRM PROF XCPU IO PWR RTMIN RTMAX; do
  number=$(kill -l "$name")
  start_case "sig$name" signal_case "SIG$name while recording" "$number" $((128 + number)) yes
done
for run in $(seq 8); do
  start_case "timeout/$run" timeout_run "$run"
done
for part in 0 1 2 3; do
  start_case "early-breaks/$part" early_breaks $((part * 50 + 1)) $((part * 50 + 50))
done

finish
