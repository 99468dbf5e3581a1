#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How long the whole default measurement takes at 48 kHz, 24-bit stereo:
#
#   bench/measure_time.sh [-B build dir] [-n runs]
#
#   -B  the build folder with tonegen and the test plugins (build-test)
#   -n  runs of each; the fastest, the median and the slowest are printed (3)
#
# The whole run: tonegen plays the sequence to a private PulseAudio's null
# sink and measures it from the sink's monitor, nobody else listening:
# process start to exit, wall time (at most 40 s). The analysis: the
# sequence that run played (-o), measured as the capture from ALSA's file
# plugin with the null output, where nothing waits for sound, process start
# to exit (at most 3 s). Each with its peak resident memory.
set -euo pipefail
bench=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$bench")
build=$root/build-test runs=3
while getopts "B:n:h" option; do
  case $option in
    B) build=$(realpath "$OPTARG") ;;
    n) runs=$OPTARG ;;
    *) sed -n '3,16s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
  esac
done
support=$build/tests/e2e_support
for needed in "$build/tonegen" "$support/libalsa_only_format.so"; do
  [ -e "$needed" ] || { echo "$needed is missing: build $build first" >&2; exit 2; }
done
command -v pulseaudio >/dev/null || { echo "pulseaudio is missing: run scripts/install-deps --test" >&2; exit 2; }

source "$root/tests/e2e/lib.bash" "$build/tonegen" "$build/bench/measure_time" "$support"
readonly rate=48000 format="/b24/s48000"
start_sound_server $rate s32le 2
kill "$sink_listener_pid"
wait "$sink_listener_pid" 2>/dev/null || true
cat /usr/share/alsa/alsa.conf - >alsa.conf <<CONF
pcm.tone_out { type pulse device "tone" }
pcm.monitor { type pulse device "tone.monitor" }
pcm_type.only_format { lib "$support/libalsa_only_format.so" }
pcm.only_32 { type only_format slave.pcm "null" format S32_LE }
pcm.replayed { type file slave.pcm "only_32" file "/dev/null" infile "$PWD/capture.raw" }
CONF
export ALSA_CONFIG_PATH=$PWD/alsa.conf

# Runs tonegen `runs` times and prints the wall times and the peak memory:
# timed <label> <limit s> <option>...
timed() {
  local label=$1 limit=$2 times=() memory=() start status
  shift 2
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    status=0
    /usr/bin/time -f %M -o memory.txt "$TONEGEN" -q "$@" "$format" >out.txt 2>err.txt || status=$?
    times+=($((($(date +%s%N) - start) / 1000000)))
    memory+=("$(tail -n 1 memory.txt)")
    [ "$status" -eq 0 ] || { echo "$label: exit status $status: $(cat err.txt)" >&2; exit 1; }
  done
  mapfile -t times < <(printf '%s\n' "${times[@]}" | sort -n)
  mapfile -t memory < <(printf '%s\n' "${memory[@]}" | sort -n)
  local verdict="within"
  [ "${times[$((runs / 2))]}" -le $((limit * 1000)) ] || verdict="OVER"
  printf '%-9s fastest %6d ms, median %6d ms, slowest %6d ms (%d runs; %s %d s); peak memory %d MiB\n' \
    "$label" "${times[0]}" "${times[$((runs / 2))]}" "${times[$((runs - 1))]}" "$runs" "$verdict" "$limit" \
    $((memory[runs - 1] / 1024))
}

timed whole 40 -D tone_out --measure=monitor --report=whole.json -o sequence.wav
/usr/bin/python3 "$root/tests/e2e/support/measure_case.py" make sequence.wav capture.raw 0 exact
timed analysis 3 -D null --measure=replayed --report=analysis.json
