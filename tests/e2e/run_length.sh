# SPDX-License-Identifier: MIT
# --seconds and -o/--output end to end: what they refuse (exit 2, one line,
# nothing touched) and file names refused before the device opens (exit 1);
# the longest recording a WAV file holds taken, to the frame;
# a length without a file, played to the frame through ALSA's file plugin as
# a recording of it is; --seconds over /r; a recording into a named file
# without a length, locked against a second writer and finished on Ctrl-C.
# The cases run side by side, each in a folder of its own.
source "$(dirname "$0")/lib.bash"

# Refused before anything starts, with one line on stderr, nothing on stdout
# and no file made: bad values (exit 2), and names that cannot be a new file,
# refused before the device opens (exit 1). | words | exit status | stderr
refusals=(
  "--seconds=-1|2|tonegen: bad value \"-1\" for --seconds: seconds from 0.000000001 to 999999999.999999999, at most nine decimals; write --seconds=S"
  "--seconds=0|2|tonegen: bad value \"0\" for --seconds: a length must be more than 0 seconds; write --seconds=S"
  "--seconds=nan|2|tonegen: bad value \"nan\" for --seconds: seconds from 0.000000001 to 999999999.999999999, at most nine decimals; write --seconds=S"
  "--seconds=inf|2|tonegen: bad value \"inf\" for --seconds: seconds from 0.000000001 to 999999999.999999999, at most nine decimals; write --seconds=S"
  "--seconds=1e3|2|tonegen: bad value \"1e3\" for --seconds: seconds from 0.000000001 to 999999999.999999999, at most nine decimals; write --seconds=S"
  "--seconds=2,5|2|tonegen: bad value \"2,5\" for --seconds: seconds from 0.000000001 to 999999999.999999999, at most nine decimals; write --seconds=S"
  "--seconds=5.|2|tonegen: bad value \"5.\" for --seconds: seconds from 0.000000001 to 999999999.999999999, at most nine decimals; write --seconds=S"
  "--seconds|2|tonegen: --seconds needs a value; write --seconds=S"
  "--seconds=1234567890|2|tonegen: bad value \"1234567890\" for --seconds: seconds from 0.000000001 to 999999999.999999999, at most nine decimals; write --seconds=S"
  "/a0/s8000 --seconds=0.00006|2|tonegen: --seconds=0.00006 is less than one frame at 8000 Hz"
  "/a0 -o x.wav --seconds=2796.203|2|tonegen: --seconds=2796.203 is longer than a WAV file holds of 32-bit stereo at 192000 Hz: at most 2796.202 s"
  "/a0/r1/b16/c1/s8000 --seconds=268435.5|2|tonegen: --seconds=268435.5 is longer than a WAV file holds of 16-bit mono at 8000 Hz: at most 268435.453 s"
  # One frame more than the longest (taken_in_full below).
  "/a0/b8/c1/s1000/f499 -o x.wav --seconds=4294967.251|2|tonegen: --seconds=4294967.251 is longer than a WAV file holds of 8-bit mono at 1000 Hz: at most 4294967.250 s"
  "/a0/b8/c4/s1000/f499 -o x.wav --seconds=1073741.807|2|tonegen: --seconds=1073741.807 is longer than a WAV file holds of 8-bit 4 channels at 1000 Hz: at most 1073741.806 s"
  "/a0/r1 --output=|2|tonegen: bad value \"\" for --output: the file name is empty; write --output=FILE"
  "/a0/r1 -o folder|1|tonegen: folder: Is a directory"
  "/a0/r1 -o folder/|1|tonegen: folder/: Is a directory"
  "/a0/r1 -o missing/x.wav|1|tonegen: missing/x.wav: the folder missing: No such file or directory"
  "/a0/r1 -o folder/missing/x.wav|1|tonegen: folder/missing/x.wav: the folder folder/missing: No such file or directory"
  # A recording without a length on an output that takes samples as fast as
  # they come: the null output, and the file plugin writing to it (its
  # definition below). | ... | environment
  "/a0 -o x.wav|2|tonegen: a recording on Ampmix00 (ALSA null), which takes samples as fast as they come, needs a length: give /rN, --seconds=S or, for a sweep, --sweeps=N"
  "-D null --output=x.wav|2|tonegen: a recording on ALSA null, which takes samples as fast as they come, needs a length: give /rN, --seconds=S or, for a sweep, --sweeps=N"
  "/a5 -o x.wav|2|tonegen: a recording on Ampmix05 (ALSA bytes), which takes samples as fast as they come, needs a length: give /rN, --seconds=S or, for a sweep, --sweeps=N|AMPMIX05=bytes"
)
refused() {  # entry
  local words expected_status expected environment status=0
  IFS='|' read -r words expected_status expected environment <<<"$1"
  mkdir folder
  # A length wrongly taken records no more than 100 MiB; the sound layer's
  # client, which reading the outputs' definitions may start, keeps its 64
  # MiB of shared memory.
  ulimit -f 102400
  # shellcheck disable=SC2086  # the words are split on purpose
  env ALSA_CONFIG_PATH="$WORK/asound.conf" $environment timeout 20 "$TONEGEN" $words >out.txt 2>err.txt ||
    status=$?
  [ "$status" -eq "$expected_status" ] || fail "$words: exit status $status"
  [ ! -s out.txt ] || fail "$words: stdout: $(cat -A out.txt)"
  [ "$(cat err.txt)" = "$expected" ] || fail "$words: stderr: $(cat -A err.txt)"
  [ -z "$(find . -name '*.wav' -o -name device.raw)" ] || fail "$words: a file was made"
}

# ALSA's file plugin keeps the bytes the device gets, in the folder tonegen
# runs in.
system_conf=/usr/share/alsa/alsa.conf
cat >asound.conf <<CONF
<$system_conf>
pcm.bytes { type file slave.pcm "null" file "device.raw" format raw }
CONF

# The length alone plays exactly its frames and stops, with no file: the
# device gets what it gets when the same length is recorded, and that is
# silence, the recording's samples and the rest of the last buffer silent.
timed_playback() {
  local args=/a5/s44100/b16/f997 expected status=0
  if [ ! -r "$system_conf" ]; then
    echo "skipped: no $system_conf to build on"
    return
  fi
  export ALSA_CONFIG_PATH=$WORK/asound.conf AMPMIX05=bytes
  mkdir played recorded
  (cd played && timeout 20 "$TONEGEN" "$args" --seconds=0.3 >out.txt 2>err.txt) || status=$?
  [ "$status" -eq 0 ] || fail "timed playback: exit status $status: $(cat played/err.txt)"
  [ -z "$(besides_playing played/err.txt)" ] || fail "timed playback: stderr: $(cat played/err.txt)"
  crlf_text expected "started." "${opening_lines[@]}" "${closing_lines[@]}" "stopped."
  same_bytes played/out.txt "$expected" || fail "timed playback: console output"$'\n'"$(cat -A played/out.txt)"
  [ -z "$(ls played/*.wav 2>/dev/null)" ] || fail "timed playback: a file was made"
  (cd recorded && timeout 20 "$TONEGEN" "$args" --seconds=0.3 -o rec.wav >/dev/null 2>err.txt) ||
    fail "timed recording: $(cat recorded/err.txt)"
  check_finished_wav recorded/rec.wav
  check_samples recorded/rec.wav "$args" --seconds=0.3
  cmp -s played/device.raw recorded/device.raw ||
    fail "timed playback: the device got other bytes than when recording the same length"
  /usr/bin/python3 - played/device.raw recorded/rec.wav <<'PY' || fail "timed playback: not silence, the samples, silence"
import sys
device = open(sys.argv[1], "rb").read()
data = open(sys.argv[2], "rb").read()[44:]
for lead in range(0, len(device) - len(data) + 1, 4):
    rest = device[:lead] + device[lead + len(data):]
    if device[lead:lead + len(data)] == data and rest.count(0) == len(rest):
        sys.exit(0 if len(device) > lead + len(data) else 2)  # the last buffer was padded
sys.exit(1)
PY
}

# --seconds holds over /r, and says so; without a file name, into test.wav.
over_slash_r() {
  local status=0
  timeout 20 "$TONEGEN" /a0/r5/b24/c1/s22050 --seconds=2.5 >out.txt 2>err.txt || status=$?
  [ "$status" -eq 0 ] || fail "over /r: exit status $status"
  [ "$(besides_playing err.txt)" = "tonegen: --seconds=2.5 holds over /r: 2.5 s are recorded" ] ||
    fail "over /r: stderr: $(cat -A err.txt)"
  check_finished_wav test.wav
  check_samples test.wav /a0/b24/c1/s22050 --seconds=2.5
}

# The longest a WAV file holds is taken, to the frame: 4294967250 bytes of
# samples (with room for a pad byte), 4294967226 above two channels (in 4-byte frames 1073741806 of
# them). The recording starts, and a file size limit ends it after 64 KiB
# with the system's reason, the file finished, so that 4 GiB are never
# written. | argument text | --seconds=S
longest_cases=(
  "/a0/b8/c1/s1000/f499|4294967.250"
  "/a0/b8/c4/s1000/f499|1073741.806"
)
taken_in_full() {  # argument text, S
  local status=0
  (ulimit -f 64 && exec timeout 20 "$TONEGEN" "$1" "--seconds=$2" -o x.wav) >out.txt 2>err.txt ||
    status=$?
  [ "$status" -eq 1 ] || fail "$1 --seconds=$2: exit status $status: $(cat err.txt)"
  # Other lines may come from libraries the limit stops too.
  [ "$(grep '^tonegen: ' err.txt | grep -v '^tonegen: playing ')" = "tonegen: x.wav: File too large" ] ||
    fail "$1 --seconds=$2: stderr: $(cat -A err.txt)"
  grep -qF " writing audio output file" out.txt || fail "$1 --seconds=$2: no recording: $(cat -A out.txt)"
  check_finished_wav x.wav
  check_samples x.wav "$1"
}

# -o without a length records on a real-time output until it is stopped; a
# second tonegen cannot take the same file meanwhile; Ctrl-C finishes it.
until_stopped() {
  local status=0 first
  if ! command -v pulseaudio >/dev/null; then
    echo "skipped: no pulseaudio for a real-time output"
    return
  fi
  start_sound_server 48000 s16le 2
  env --default-signal=INT "$TONEGEN" /b16/s48000/f440 -o "kept take.wav" >out.txt 2>err.txt &
  first=$!
  for _ in $(seq 100); do grep -q " writing audio output file" out.txt && break; sleep 0.1; done
  sleep 0.5
  timeout 20 "$TONEGEN" /a0/r1/b16/s48000 -o "kept take.wav" >second.txt 2>second-err.txt || status=$?
  [ "$status" -eq 1 ] || fail "second writer: exit status $status"
  grep -qxF "[00000020]"$'\r' second.txt || fail "second writer: no sharing violation: $(cat -A second.txt)"
  grep -qxF "tonegen: kept take.wav: another process is writing it (the file is locked)" second-err.txt ||
    fail "second writer: stderr: $(cat -A second-err.txt)"
  kill -s INT "$first"
  status=0
  wait "$first" || status=$?
  [ "$status" -eq 130 ] || fail "until stopped: exit status $status"
  grep -qxF "tonegen: recording into kept take.wav until stopped, at most 22369.621 s (all that a WAV file holds)" err.txt ||
    fail "until stopped: stderr: $(cat -A err.txt)"
  check_finished_wav "kept take.wav"
  [ "$(le_field "kept take.wav" 40 4)" -ge $((48000 * 4 / 2)) ] || fail "until stopped: not half a second recorded"
  check_samples "kept take.wav" /b16/s48000/f440
}

for i in "${!refusals[@]}"; do start_case "refused/$i" refused "${refusals[i]}"; done
for i in "${!longest_cases[@]}"; do
  IFS='|' read -r text seconds <<<"${longest_cases[i]}"
  start_case "longest/$i" taken_in_full "$text" "$seconds"
done
start_case timed-playback timed_playback
start_case over-slash-r over_slash_r
start_case until-stopped until_stopped

finish
