# SPDX-License-Identifier: MIT
# What stands in the way of test.wav: a link to a file not there yet, a file
# size limit, standard descriptors closed at the start. Each run ends by
# itself, with a finished file or one status line. The cases run side by
# side, each in a folder of its own.
source "$(dirname "$0")/lib.bash"

# Runs tonegen on the null output with a bound, so that a hang fails the check.
run() {  # arguments...
  status=0
  timeout 20 "$TONEGEN" "$@" >out.txt 2>err.txt || status=$?
}

# A dangling link is followed, as any writer follows it: the file is made
# where it points and the link stays.
link_into_existing_folder() {
  mkdir recordings
  ln -s recordings/x.wav test.wav
  run /a0/r1
  [ "$status" -eq 0 ] || fail "link into an existing folder: exit status $status"
  [ -L test.wav ] || fail "link into an existing folder: the link was replaced"
  if [ -s recordings/x.wav ]; then
    check_finished_wav recordings/x.wav
    check_samples recordings/x.wav "/a0/r1"
  else
    fail "link into an existing folder: nothing recorded"
  fi
}

# Into a folder that does not exist: one status line, and the run ends.
link_into_missing_folder() {
  local expected
  ln -s /nonexistent/x.wav test.wav
  run /a0/r1
  [ "$status" -eq 1 ] || fail "link into a missing folder: exit status $status"
  crlf_text expected "started." "${opening_lines[@]}" " opening audio output file" "[00000002]" \
    "${closing_lines[@]}" "stopped."
  same_bytes out.txt "$expected" ||
    fail "link into a missing folder: console output"$'\n'"$(cat -A out.txt)"
}

# A file size limit: the write that crosses it fails as a full disk does,
# and the file is finished with the whole buffers written before it.
file_size_limit() {
  local status=0 expected data
  (ulimit -f 64 && exec timeout 20 "$TONEGEN" /a0/r5 >out.txt 2>err.txt) || status=$?
  [ "$status" -eq 1 ] || fail "file size limit: exit status $status"
  crlf_text expected "started." "${opening_lines[@]}" " opening audio output file" \
    " writing audio output file" "[00000070]" " writing audio output file" " closing audio output file" \
    "${closing_lines[@]}" "stopped."
  same_bytes out.txt "$expected" || fail "file size limit: console output"$'\n'"$(cat -A out.txt)"
  if [ -f test.wav ]; then
    data=$(le_field test.wav 40 4)
    [ "$data" -gt 0 ] && [ "$data" -ne $((0xF0000)) ] || fail "file size limit: data size $data"
    [ "$(stat -c %s test.wav)" -ge $((data + 44)) ] || fail "file size limit: data size $data too large"
    [ "$(le_field test.wav 4 4)" -eq $((data + 36)) ] || fail "file size limit: RIFF size"
    head -c $((data + 44)) test.wav >counted.wav
    check_samples counted.wav "/a0/r5"
  else
    fail "file size limit: no test.wav"
  fi
}

# Standard descriptors closed at the start are opened on /dev/null, so that
# neither test.wav nor a sound server's connection takes the number of one
# and gets console lines written into it.
closed_descriptors() {
  local pid fd target
  env --default-signal=INT "$TONEGEN" /a0/r300/b8/c1/s8000 <&- >&- 2>&- &
  pid=$!
  for _ in $(seq 100); do [ -e test.wav ] && break; sleep 0.1; done
  for fd in 0 1 2; do
    target=$(readlink "/proc/$pid/fd/$fd" || true)
    [ "$target" = /dev/null ] || fail "descriptor $fd closed at the start is now '$target'"
  done
  kill -s INT "$pid"
  wait "$pid" || true
  check_finished_wav test.wav
  check_samples test.wav "/a0/r300/b8/c1/s8000"
}

start_case link-into-existing-folder link_into_existing_folder
start_case link-into-missing-folder link_into_missing_folder
start_case file-size-limit file_size_limit
start_case closed-descriptors closed_descriptors

finish
