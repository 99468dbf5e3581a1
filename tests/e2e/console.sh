# SPDX-License-Identifier: MIT
# What a run prints, byte for byte, and its exit status: a recording that ends
# as asked, an unbound device, a refused format, an unwritable directory,
# standard output closed early.
source "$(dirname "$0")/lib.bash"

# A recording that reaches its limit.
recording() {
  local status=0 expected
  "$TONEGEN" /a0/r1 >out.txt || status=$?
  [ "$status" -eq 0 ] || fail "recording: exit status $status"
  crlf_text expected "started." "${opening_lines[@]}" " opening audio output file" \
    " writing audio output file" " writing audio output file" " closing audio output file" \
    "${closing_lines[@]}" "stopped."
  same_bytes out.txt "$expected" || fail "recording: console output"$'\n'"$(cat -A out.txt)"
}

# Standard output closed early: the recording is still finished, as asked.
closed_stdout() {
  local status
  set +o pipefail
  "$TONEGEN" /a0/r1 | head -c 5 >head.txt
  status=${PIPESTATUS[0]}
  set -o pipefail
  [ "$status" -eq 0 ] || fail "closed stdout: exit status $status"
  [ "$(cat head.txt)" = "start" ] || fail "closed stdout: first bytes"
  check_finished_wav test.wav
  check_samples test.wav "/a0/r1"
}

# The two recordings run beside the failures below, each in a folder of its own.
start_case recording recording
start_case closed-stdout closed_stdout

# The device text of a failed step: one line, no zero bytes, exit status 1,
# no file; on stderr the same text, then the ways out for an output that
# cannot be opened.
check_device_failure() {  # name, argument text, stderr after the text, lines before the text
  local name=$1 args=$2 errors=$3 status=0
  shift 3
  rm -f test.wav
  env -u AMPMIX05 "$TONEGEN" "$args" >out.txt 2>err.txt || status=$?
  [ "$status" -eq 1 ] || fail "$name: exit status $status"
  [ ! -e test.wav ] || fail "$name: a test.wav was made"
  [ "$(tr -d -c '\0' <out.txt | wc -c)" -eq 0 ] || fail "$name: zero bytes on the console"
  local before text
  crlf_text before "$@"
  head -c ${#before} out.txt >before.txt
  same_bytes before.txt "$before" || fail "$name: lines before the device text: $(cat -A out.txt)"
  # Then exactly one line: the text and CR LF.
  text=$(tail -c +$((${#before} + 1)) out.txt)
  [ -n "${text%$'\r'}" ] || fail "$name: no device text"
  [ "${text: -1}" = $'\r' ] || fail "$name: the device text does not end in CR LF"
  [ "$(tail -c +$((${#before} + 1)) out.txt | wc -l)" -eq 1 ] || fail "$name: more than one line after the text"
  [ "$(tail -c 1 out.txt)" = "" ] || fail "$name: the output does not end in a line end"
  cmp -s err.txt <(printf 'tonegen: %s\n%s' "${text%$'\r'}" "$errors") ||
    fail "$name: stderr: $(cat -A err.txt)"
  echo "$name: ${text%$'\r'}"
}
ways_out="tonegen: Ampmix05 cannot play here: /a0 runs without sound, AMPMIX05=<ALSA name> binds Ampmix05 to another output, tonegen -l lists the outputs"$'\n'
check_device_failure "unbound device" "/a5/r1" "$ways_out" "started." " opening ampmixer device"
check_device_failure "refused bit depth" "/a0/b12/r1" "" "started." " opening ampmixer device" \
  " informing dart being used"
check_device_failure "refused channel count" "/a0/c9" "" "started." " opening ampmixer device" \
  " informing dart being used"
check_device_failure "refused rate" "/a0/s500/f200" "" "started." " opening ampmixer device" \
  " informing dart being used"

# A binding that cannot be opened: the device text on stdout as ALSA gives
# it, the same text and the ways out on stderr, and nothing from the
# environment raw there.
status=0
AMPMIX05=$'no\e[31msuch\npcm' "$TONEGEN" /a5 >out.txt 2>err.txt || status=$?
[ "$status" -eq 1 ] || fail "binding that cannot be opened: exit status $status"
grep -qa 'cannot be opened' out.txt || fail "binding that cannot be opened: stdout: $(cat -A out.txt)"
cmp -s err.txt <(printf '%s%s' 'tonegen: Ampmix05 (ALSA no\x1b[31msuch\npcm) cannot be opened: Unknown PCM no\x1b[31msuch\npcm'$'\n' "$ways_out") ||
  fail "binding that cannot be opened: stderr: $(cat -A err.txt)"

# The recording file cannot be created: a status line, the device closed, exit 1.
mkdir locked
if [ "$(id -u)" -eq 0 ]; then
  mount -t tmpfs -o ro,size=64k tmpfs locked 2>/dev/null && code="[00000013]" || code=""
  reason="Read-only file system"
else
  chmod 555 locked && code="[00000005]"
  reason="Permission denied"
fi
if [ -n "$code" ]; then
  status=0
  (cd locked && "$TONEGEN" /a0/r1) >out.txt 2>err.txt || status=$?
  [ "$(cat err.txt)" = "tonegen: test.wav: $reason" ] || fail "unwritable directory: stderr: $(cat -A err.txt)"
  [ "$status" -eq 1 ] || fail "unwritable directory: exit status $status"
  crlf_text expected "started." "${opening_lines[@]}" " opening audio output file" "$code" \
    "${closing_lines[@]}" "stopped."
  same_bytes out.txt "$expected" || fail "unwritable directory: console output"$'\n'"$(cat -A out.txt)"
  [ ! -e locked/test.wav ] || fail "unwritable directory: a test.wav was made"
  [ "$(id -u)" -eq 0 ] && umount locked
else
  echo "skipped: unwritable directory (no read-only mount possible here)"
fi

finish
