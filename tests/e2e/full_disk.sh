# SPDX-License-Identifier: MIT
# A disk that fills up during a recording: the status line and the system's
# reason on stderr, the file finished with the sizes of the buffers that were
# written whole and cut to them, exit status 1.
source "$(dirname "$0")/lib.bash"

if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: needs root to mount a small tmpfs"
  exit 77
fi
mkdir small
mount -t tmpfs -o size=1m tmpfs small || { echo "skipped: cannot mount a tmpfs here"; exit 77; }
trap 'umount '"$WORK"'/small' EXIT

status=0
(cd small && "$TONEGEN" /a0/r5) >out.txt 2>err.txt || status=$?
[ "$status" -eq 1 ] || fail "exit status $status"
crlf_text expected "started." "${opening_lines[@]}" " opening audio output file" \
  " writing audio output file" "[00000070]" " writing audio output file" " closing audio output file" \
  "${closing_lines[@]}" "stopped."
same_bytes out.txt "$expected" || fail "console output"$'\n'"$(cat -A out.txt)"
[ "$(cat err.txt)" = "tonegen: test.wav: No space left on device" ] || fail "stderr: $(cat -A err.txt)"

# The buffer that did not fit is cut off: header and file agree.
[ "$(le_field small/test.wav 40 4)" -gt 0 ] || fail "nothing counted"
check_finished_wav small/test.wav
check_samples small/test.wav "/a0/r5"

finish
