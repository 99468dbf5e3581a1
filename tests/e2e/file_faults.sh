# SPDX-License-Identifier: MIT
# What stands in the way of the recording: a link to a file not there yet, a
# file size limit, standard descriptors closed at the start. Each run ends by
# itself, with a finished file or one status line. Every case runs for
# test.wav and for a file that -o names; the cases run side by side, each in
# a folder of its own.
source "$(dirname "$0")/lib.bash"

# Runs a case for a recording's name: test.wav, or any other through -o.
recording=test.wav
output_args=()
for_name() {  # name, case function
  recording=$1
  output_args=()
  if [ "$recording" != test.wav ]; then
    output_args=(-o "$recording")
    mkdir -p "$(dirname "$recording")"
  fi
  "$2"
}

# Runs tonegen on the null output with a bound, so that a hang fails the check.
run() {  # arguments...
  status=0
  timeout 20 "$TONEGEN" "${output_args[@]}" "$@" >out.txt 2>err.txt || status=$?
}

# A dangling link is followed, as any writer follows it: the file is made
# where it points and the link stays.
link_into_existing_folder() {
  mkdir recordings
  ln -s "$(realpath --relative-to="$(dirname "$recording")" recordings)/x.wav" "$recording"
  run /a0/r1
  [ "$status" -eq 0 ] || fail "link into an existing folder: exit status $status"
  [ -L "$recording" ] || fail "link into an existing folder: the link was replaced"
  if [ -s recordings/x.wav ]; then
    check_finished_wav recordings/x.wav
    check_samples recordings/x.wav "/a0/r1"
  else
    fail "link into an existing folder: nothing recorded"
  fi
}

# Into a folder that does not exist: for test.wav one status line, and the
# run ends; a name -o gives is refused before the device opens, the reason
# on stderr.
link_into_missing_folder() {
  local expected
  ln -s /nonexistent/x.wav "$recording"
  run /a0/r1
  [ "$status" -eq 1 ] || fail "link into a missing folder: exit status $status"
  if [ "$recording" = test.wav ]; then
    crlf_text expected "started." "${opening_lines[@]}" " opening audio output file" "[00000002]" \
      "${closing_lines[@]}" "stopped."
  else
    expected=""
    [ "$(cat err.txt)" = "tonegen: $recording: the folder /nonexistent: No such file or directory" ] ||
      fail "link into a missing folder: stderr: $(cat -A err.txt)"
  fi
  same_bytes out.txt "$expected" ||
    fail "link into a missing folder: console output"$'\n'"$(cat -A out.txt)"
}

# A file size limit: the write that crosses it fails as a full disk does,
# and the file is finished with the whole buffers written before it.
file_size_limit() {
  local status=0 expected data
  (ulimit -f 64 && exec timeout 20 "$TONEGEN" "${output_args[@]}" /a0/r5 >out.txt 2>err.txt) || status=$?
  [ "$status" -eq 1 ] || fail "file size limit: exit status $status"
  crlf_text expected "started." "${opening_lines[@]}" " opening audio output file" \
    " writing audio output file" "[00000070]" " writing audio output file" " closing audio output file" \
    "${closing_lines[@]}" "stopped."
  same_bytes out.txt "$expected" || fail "file size limit: console output"$'\n'"$(cat -A out.txt)"
  grep -qxF "tonegen: $recording: File too large" err.txt || fail "file size limit: stderr: $(cat -A err.txt)"
  if [ -f "$recording" ]; then
    data=$(le_field "$recording" 40 4)
    [ "$data" -gt 0 ] && [ "$data" -ne $((0xF0000)) ] || fail "file size limit: data size $data"
    [ "$(stat -c %s "$recording")" -ge $((data + 44)) ] || fail "file size limit: data size $data too large"
    [ "$(le_field "$recording" 4 4)" -eq $((data + 36)) ] || fail "file size limit: RIFF size"
    head -c $((data + 44)) "$recording" >counted.wav
    check_samples counted.wav "/a0/r5"
  else
    fail "file size limit: no $recording"
  fi
}

# Standard descriptors closed at the start are opened on /dev/null, so that
# neither test.wav nor a sound server's connection takes the number of one
# and gets console lines written into it. The tone plays on a sound server,
# in real time, so that the run lasts until it is stopped.
closed_descriptors() {
  local pid fd target
  start_sound_server 8000 u8 1
  env --default-signal=INT "$TONEGEN" "${output_args[@]}" /r300/b8/c1/s8000 <&- >&- 2>&- &
  pid=$!
  for _ in $(seq 100); do [ -e "$recording" ] && break; sleep 0.1; done
  for fd in 0 1 2; do
    target=$(readlink "/proc/$pid/fd/$fd" || true)
    [ "$target" = /dev/null ] || fail "descriptor $fd closed at the start is now '$target'"
  done
  kill -s INT "$pid"
  wait "$pid" || true
  check_finished_wav "$recording"
  check_samples "$recording" "/r300/b8/c1/s8000"
}

for name in test.wav "out/other name.wav"; do
  folder=${name%%/*}
  start_case "$folder/link-into-existing-folder" for_name "$name" link_into_existing_folder
  start_case "$folder/link-into-missing-folder" for_name "$name" link_into_missing_folder
  start_case "$folder/file-size-limit" for_name "$name" file_size_limit
  start_case "$folder/closed-descriptors" for_name "$name" closed_descriptors
done

finish
