# SPDX-License-Identifier: MIT
# What a measurement writes, on a capture replayed by ALSA's file plugin
# (its infile: the sequence itself, an exact loop) while the sequence plays on
# the null output: the table with the summary last, the JSON on standard
# output in its place (the console on standard error) or in a file, the
# picture as PNG and SVG of its size, the response file, and the capture
# kept as it came back (support/check_report.py reads them back).
source "$(dirname "$0")/lib.bash"
REPORT_CHECK=$(dirname "$SAMPLE_CHECK")/check_report.py

system_conf=${ALSA_CONFIG_PATH:-/usr/share/alsa/alsa.conf}
[ -r "$system_conf" ] || { echo "skipped: no $system_conf to build on"; exit 77; }
sed "/^@hooks \[/,/^\]/d" "$system_conf" >asound.conf
cat >>asound.conf <<CONF
pcm.replay { type file slave.pcm "null" file "/dev/null" infile "$WORK/capture.raw" format raw }
CONF
export ALSA_CONFIG_PATH=$WORK/asound.conf
text=/s48000/b24

# The sequence, and a capture of it that runs on 1 s. It starts with the
# sequence: the capture holds it before the null output has taken its first
# frame, so every run finds the latency unknown (a replay has none) and the
# figures are the same.
"$TONEGEN" -q -D null --measure=null -o sequence.wav "$text" 2>/dev/null && fail "a silent capture measured"
header=$(wav_header_bytes sequence.wav)
{ tail -c +$((header + 1)) sequence.wav; head -c $((48000 * 6)) /dev/zero; } >capture.raw

measure() {  # <output prefix> <options>...
  local prefix=$1 status=0
  shift
  "$TONEGEN" -q -D null --measure=replay "$@" "$text" >"$prefix.out" 2>"$prefix.err" || status=$?
  [ "$status" -eq 0 ] || fail "$*: exit status $status: $(cat "$prefix.err")"
}
measure table --plot=plot.png --response=room.txt --save-capture=back.wav --report=file.json
measure json --report=json --plot=plot.svg
[ ! -s table.err ] || fail "the table's run told: $(cat table.err)"
/usr/bin/python3 "$REPORT_CHECK" json json.out table.out 2 || fail "the JSON on standard output"
cmp -s json.out file.json || fail "the JSON file is not what standard output gets"
/usr/bin/python3 "$REPORT_CHECK" png plot.png 1200 900 || fail "the PNG picture"
/usr/bin/python3 "$REPORT_CHECK" svg plot.svg 1200 900 || fail "the SVG picture"
/usr/bin/python3 "$REPORT_CHECK" response room.txt || fail "channel 1's response file"
/usr/bin/python3 "$REPORT_CHECK" response room.ch2.txt || fail "channel 2's response file"
check_finished_wav back.wav
# Its header gives the run's format, read by Python's own WAV reader.
/usr/bin/python3 -c "import wave, sys; w = wave.open('back.wav')
sys.exit((w.getframerate(), w.getsampwidth(), w.getnchannels()) != (48000, 3, 2))" ||
  fail "the capture kept does not say its format (48000 Hz, 24-bit, stereo)"
# The file plugin gives silence once its file is read.
cmp -s <(tail -c +45 back.wav | head -c "$(stat -c %s capture.raw)") capture.raw ||
  fail "the capture kept does not start with what came back"

# A picture or a file that cannot be written fails the run after the figures.
status=0
"$TONEGEN" -q -D null --measure=replay --plot=missing/plot.png "$text" >out.txt 2>err.txt || status=$?
[ "$status" -eq 1 ] || fail "an unwritable picture: exit status $status"
grep -qx "tonegen: --plot=missing/plot.png: No such file or directory" err.txt ||
  fail "an unwritable picture: $(cat err.txt)"
tail -n 1 out.txt | grep -q "^measured: " || fail "an unwritable picture: no figures"
finish
