# SPDX-License-Identifier: MIT
# The measurement on replayed captures whose truth is known: the sequence
# tonegen plays (-o) goes through one known change (support/measure_case.py:
# a filter, added noise, a polynomial nonlinearity, crosstalk, jitter),
# delayed, and is served back as the capture by ALSA's file plugin, behind
# a device that takes 32-bit samples only, as many interfaces do, for a
# 16-bit run too. Each figure
# of the JSON report is compared with the change's formula
# (support/measure_truth.py), not with a second measurement. The same capture
# gives the same figures to the last digit; a capture that is silent,
# clipped, another signal or stops half way is refused with its reason,
# exit 1, and no figures.
source "$(dirname "$0")/lib.bash"
MEASURE_CASE=$(dirname "$SAMPLE_CHECK")/measure_case.py
rate=48000 channels=2 bits=24
delay=1234

# ALSA's configuration: `replayed` records capture.raw of the current folder.
write_replay_config() {
  cat /usr/share/alsa/alsa.conf - >replay.conf <<CONF
pcm_type.only_format { lib "$SUPPORT/libalsa_only_format.so" }
pcm.only_one { type only_format slave.pcm "null" format S32_LE }
pcm.replayed { type file slave.pcm "only_one" file "/dev/null" infile "$PWD/capture.raw" }
CONF
}

# Measures capture.raw into report.json, out.txt and err.txt; sets status.
# measure_replayed [option]...
measure_replayed() {
  write_replay_config
  status=0
  ALSA_CONFIG_PATH=$PWD/replay.conf "$TONEGEN" -q -D null --measure=replayed --report=report.json "$@" \
    "/b$bits/s$rate/c$channels" >out.txt 2>err.txt || status=$?
}

# The sequence as played in each format, made once: a run on a silent
# capture writes it too. The cases run at 48 kHz in stereo, the last, unless
# in_format says.
for format in 44100:2:24 96000:2:24 48000:4:24 48000:2:16 48000:2:24; do
  IFS=: read -r rate channels bits <<<"$format"
  : >capture.raw
  measure_replayed -o "$WORK/sequence-$format.wav"
  [ -s "$WORK/sequence-$format.wav" ] || { echo "no sequence from -o: $(cat err.txt)" >&2; exit 1; }
done

# Runs a case in another format: in_format <rate> <channels> <bits> <command>...
in_format() {
  rate=$1 channels=$2 bits=$3
  shift 3
  "$@"
}

# replay_case <change> [parameter]...: the change's capture measured, each
# figure against the truth.
replay_case() {
  /usr/bin/python3 "$MEASURE_CASE" make "$WORK/sequence-$rate:$channels:$bits.wav" capture.raw $delay "$@" ||
    { fail "$*: no capture made"; return; }
  measure_replayed
  [ "$status" -eq 0 ] || { fail "$*: exit status $status: $(cat err.txt)"; return; }
  /usr/bin/python3 "$MEASURE_CASE" check report.json $rate all "$@" 2>check.txt || fail "$(cat check.txt)"
}

# The change's capture measured twice gives the same table and report to
# the last digit. repeat_case <change> [parameter]...
repeat_case() {
  replay_case "$@"
  cp report.json first.json
  cp out.txt first.txt
  measure_replayed
  cmp -s report.json first.json || fail "$*, two runs on one capture: the reports differ"
  cmp -s out.txt first.txt || fail "$*, two runs on one capture: the tables differ: $(diff first.txt out.txt)"
}

# The capture unchanged: an exact loop at 24 bits; --save-capture keeps what
# came back, a WAV of the run's format whose frames are the capture's.
exact_case() {
  replay_case exact 24
  measure_replayed --save-capture=back.wav
  /usr/bin/python3 - back.wav capture.raw $rate <<'PY' 2>check.txt || fail "--save-capture: $(cat check.txt)"
import sys
import numpy as np
import scipy.io.wavfile
try:
    rate, saved = scipy.io.wavfile.read(sys.argv[1])
except ValueError as error:
    sys.exit(f"not a WAV that reads: {error}")
captured = np.fromfile(sys.argv[2], "<i4").reshape(-1, 2)
assert rate == int(sys.argv[3]) and saved.dtype == np.int32 and saved.shape[1] == 2, (rate, saved.dtype, saved.shape)
assert len(captured) <= len(saved) and np.array_equal(saved[:len(captured)], captured), "not the capture's frames"
PY
}

# A bad capture is refused with its reason on stderr, exit 1, and neither a
# table nor a report. bad_case <change> <reason> [parameter]...
bad_case() {
  local change=$1 reason=$2
  shift 2
  /usr/bin/python3 "$MEASURE_CASE" make "$WORK/sequence-$rate:$channels:$bits.wav" capture.raw $delay "$change" "$@" ||
    { fail "$change: no capture made"; return; }
  measure_replayed
  [ "$status" -eq 1 ] || fail "$change capture: exit status $status, not 1: $(cat out.txt err.txt)"
  grep -qE "^tonegen: $reason.*; nothing was measured$" err.txt ||
    fail "$change capture: no reason /$reason/ in: $(cat err.txt)"
  [ ! -s out.txt ] && [ ! -e report.json ] || fail "$change capture: figures made: $(cat out.txt)"
}

start_case exact exact_case
start_case filter replay_case filter 50 10000
# A steep low-pass takes the marker's upper half, CCIF's tones and the
# J-test's away: the marker is still placed, and the parts it empties are
# not taken for a loop that stopped.
start_case steep replay_case one-pole 4000
start_case noise-80 repeat_case noise -80
start_case noise-110 replay_case noise -110
# H2 at -100 dB and H3 at -120 dB of the 997 Hz tone.
start_case faint-harmonics replay_case polynomial 2:2.244e-05,3:5.0357e-06
# Strong enough for every IMD product to stand out.
start_case distortion repeat_case polynomial 2:0.01,3:0.003
start_case crosstalk replay_case crosstalk -60
start_case jitter replay_case jitter 1e-9 2500
# The parts' frequencies and bands where the rate moves them.
start_case filter-96k in_format 96000 2 24 replay_case filter 50 10000
start_case distortion-44k in_format 44100 2 24 replay_case polynomial 2:0.01,3:0.003
start_case jitter-44k in_format 44100 2 24 replay_case jitter 1e-9 2500
start_case noise-96k in_format 96000 2 24 replay_case noise -90
# Crosstalk between every pair of four channels.
start_case crosstalk-4 in_format 48000 4 24 replay_case crosstalk -60
# At 16 bits the J-test's own lines stand about -125 dB from the tone, far
# above a 24-bit floor: the jitter is read beside them, and the exact loop's
# figures at the 16-bit floor.
start_case jitter-16 in_format 48000 2 16 replay_case jitter 1e-9 2500
start_case exact-16 in_format 48000 2 16 replay_case exact 16
wait_for_cases
start_case silent bad_case silent "nothing came back: the capture held only silence"
start_case clipped bad_case clipped "the loop clips: [0-9]+ samples of channel 1 at full scale" 12
start_case other bad_case other "nothing recognisable came back"
# The capture's sound stops half way through the sequence: named there.
halfway=$(/usr/bin/python3 -c 'import sys, scipy.io.wavfile as w; r, d = w.read(sys.argv[1]); print(f"{len(d) // 2 / r:.2f}")' \
  "$WORK/sequence-48000:2:24.wav")
start_case halfway bad_case halfway "the loop stops halfway: nothing came back on channel 1 from ${halfway//./\\.} s into"
finish
