# SPDX-License-Identifier: MIT
# -o - writes the recording to standard output, and -o /dev/stdout and a
# named fifo take it as well: the header is written once, with the exact
# sizes when the length is known and all ones when it is not, and the
# samples follow. sox and ffmpeg read every sample from the pipe; they must
# equal those of the same run into a file. The console lines go to stderr,
# so that nothing but the recording reaches standard output; a pipe closed
# by its reader ends the run with the reason on stderr and status 1.
source "$(dirname "$0")/lib.bash"
args=/a0/b16/s8000/f997
wav_args=(-t wav -)

# The same run into a file: the samples the pipe must carry.
"$TONEGEN" -q "$args" --seconds=2 -o file.wav
check_finished_wav file.wav
check_samples file.wav "$args" --seconds=2
tail -c +45 file.wav >file.raw

# Known length: the exact sizes, read whole by sox and by ffmpeg.
status=0
"$TONEGEN" "$args" --seconds=2 -o - >stream.wav 2>err.txt || status=$?
[ "$status" -eq 0 ] || fail "-o -: exit status $status: $(cat err.txt)"
cmp -s stream.wav file.wav || fail "-o -: not the bytes of the same run into a file"
grep -qx $'started.\r' err.txt && grep -qx $'stopped.\r' err.txt ||
  fail "-o -: the console lines are not on stderr: $(cat -A err.txt)"
"$TONEGEN" -q "$args" --seconds=2 -o - | sox "${wav_args[@]}" -t raw sox.raw 2>sox.txt ||
  fail "sox: $(cat sox.txt)"
cmp -s sox.raw file.raw || fail "sox did not read every sample: $(stat -c %s sox.raw) bytes"
[ ! -s sox.txt ] || fail "sox warned: $(cat sox.txt)"
"$TONEGEN" -q "$args" --seconds=2 -o - | ffmpeg -v error -i - -f s16le ffmpeg.raw 2>ffmpeg.txt ||
  fail "ffmpeg: $(cat ffmpeg.txt)"
cmp -s ffmpeg.raw file.raw || fail "ffmpeg did not read every sample: $(stat -c %s ffmpeg.raw) bytes"

# /dev/stdout and a named fifo: the same bytes, no seek needed.
"$TONEGEN" -q "$args" --seconds=2 -o /dev/stdout | cat >devstdout.wav ||
  fail "-o /dev/stdout: status ${PIPESTATUS[0]}"
cmp -s devstdout.wav file.wav || fail "-o /dev/stdout: not the bytes of the file"
mkfifo fifo
cat fifo >fifo.wav &
reader=$!
"$TONEGEN" -q "$args" --seconds=2 -o fifo >fifo.out 2>&1 || fail "fifo: $(cat fifo.out)"
wait "$reader"
cmp -s fifo.wav file.wav || fail "fifo: not the bytes of the file"

# No length, stopped with Ctrl-C: sizes all ones, and every sample written
# is read, by sox and by ffmpeg.
for reader in sox ffmpeg; do
  if [ "$reader" = sox ]; then read_wav=(sox "${wav_args[@]}" -t raw -); else
    read_wav=(ffmpeg -v fatal -i - -f s16le -); fi
  { timeout -s INT 0.5 "$TONEGEN" -q "$args" -o - 2>/dev/null || true; } | tee open.wav |
    "${read_wav[@]}" >"$reader-open.raw" 2>/dev/null || fail "$reader: no length: status $?"
  [ "$(le_field open.wav 4 4)" -eq 4294967295 ] && [ "$(le_field open.wav 40 4)" -eq 4294967295 ] ||
    fail "no length: sizes $(le_field open.wav 4 4) $(le_field open.wav 40 4)"
  [ "$(stat -c %s open.wav)" -gt 32044 ] || fail "no length: only $(stat -c %s open.wav) bytes"
  cmp -s "$reader-open.raw" <(tail -c +45 open.wav) ||
    fail "$reader: no length: read $(stat -c %s "$reader-open.raw") of $(($(stat -c %s open.wav) - 44)) bytes"
  cmp -s <(head -c 32000 "$reader-open.raw") <(head -c 32000 file.raw) ||
    fail "$reader: no length: not the samples of the file"
done

# The reader leaves mid-run: the reason on stderr, status 1.
status=0
{ "$TONEGEN" -q "$args" -o - 2>closed.txt || echo $? >closed.status; } | head -c 10044 >/dev/null
[ "$(cat closed.status)" -eq 1 ] || fail "closed pipe: exit status $(cat closed.status)"
grep -qx "tonegen: /dev/stdout: Broken pipe" closed.txt || fail "closed pipe: $(cat closed.txt)"

finish
