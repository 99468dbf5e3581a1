# SPDX-License-Identifier: MIT
# A disk that fills up during a recording, of test.wav or of a file that -o
# names: the status line and the system's reason on stderr, the file finished
# with the sizes of the buffers that were written whole and cut to them, exit
# status 1.
source "$(dirname "$0")/lib.bash"

if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: needs root to mount a small tmpfs"
  exit 77
fi
mkdir small
mount -t tmpfs -o size=1m tmpfs small || { echo "skipped: cannot mount a tmpfs here"; exit 77; }
trap 'umount '"$WORK"'/small' EXIT

# For test.wav and for a file that -o names, one after the other on the
# same small disk.
full_disk_case() {  # name
  local name=$1 status=0 expected
  local -a output_args=()
  [ "$name" = test.wav ] || output_args=(-o "$name")
  (cd small && "$TONEGEN" "${output_args[@]}" /a0/r5) >out.txt 2>err.txt || status=$?
  [ "$status" -eq 1 ] || fail "$name: exit status $status"
  crlf_text expected "started." "${opening_lines[@]}" " opening audio output file" \
    " writing audio output file" "[00000070]" " writing audio output file" " closing audio output file" \
    "${closing_lines[@]}" "stopped."
  same_bytes out.txt "$expected" || fail "$name: console output"$'\n'"$(cat -A out.txt)"
  [ "$(besides_playing err.txt)" = "tonegen: $name: No space left on device" ] || fail "$name: stderr: $(cat -A err.txt)"

  # The buffer that did not fit is cut off: header and file agree.
  [ "$(le_field "small/$name" 40 4)" -gt 0 ] || fail "$name: nothing counted"
  check_finished_wav "small/$name"
  check_samples "small/$name" "/a0/r5"
  wait_for_sample_checks
  rm "small/$name"
}

full_disk_case test.wav
full_disk_case "other name.wav"

finish
