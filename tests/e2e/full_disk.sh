# SPDX-License-Identifier: MIT
# A disk that fills up during a recording: the status line and the system's
# reason on stderr, the file finished
# with the sizes of the buffers that were written whole, exit status 1.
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

size=$(stat -c %s small/test.wav)
data=$(le_field small/test.wav 40 4)
riff=$(le_field small/test.wav 4 4)
[ "$data" -gt 0 ] || fail "nothing counted"
# The buffer that did not fit may stand partly behind the counted data.
[ "$size" -ge $((data + 44)) ] || fail "data size $data, file $size bytes"
[ "$riff" -eq $((data + 36)) ] || fail "RIFF size $riff, data size $data"
head -c $((data + 44)) small/test.wav >counted.wav
check_samples counted.wav "/a0/r5"

finish
