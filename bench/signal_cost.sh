#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# CPU time (user and system) of making the same file with tonegen and with
# sox, signal by signal, and their ratio: a 300 s 192000 Hz 32-bit stereo WAV
# on ALSA's null output (Ampmix00) against sox's synth effect writing the
# same format; the sweeps without their gaps, as sox sweeps; the decorrelated
# noises against sox's, whose channels are each their own. The J-test has
# no sox equivalent: sox makes its two parts (a sine and a square) for it.
#
#   bench/signal_cost.sh [-s seconds] [tonegen binary]
#
#   -s  the file's length in seconds (300)
set -euo pipefail
root=$(dirname "$(cd "$(dirname "$0")" && pwd)")
seconds=300
while getopts "s:h" option; do
  case $option in
    s) seconds=$OPTARG ;;
    *) sed -n '3,12s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
tonegen=$(realpath "${1:-$root/build-test/tonegen}")
command -v sox >/dev/null || { echo "signal_cost.sh: sox is needed" >&2; exit 2; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

# Seconds of CPU time the command takes, its children included.
cpu_seconds() {
  python3 -c '
import resource, subprocess, sys
subprocess.run(sys.argv[1:], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
print(f"{usage.ru_utime + usage.ru_stime:.2f}")' "$@"
}

format=(-r 192000 -b 32 -e signed-integer -c 2)
# signal | tonegen's long options | sox's synth arguments
signals=(
  "white|--signal=white|synth $seconds whitenoise vol -15dB"
  "pink|--signal=pink|synth $seconds pinknoise vol -15dB"
  "white (decorr.)|--signal=white --decorrelate|synth $seconds whitenoise vol -15dB"
  "pink (decorr.)|--signal=pink --decorrelate|synth $seconds pinknoise vol -15dB"
  "pink-pn (decorr.)|--signal=pink-pn --decorrelate|synth $seconds pinknoise vol -15dB"
  "sweep (log)|--signal=sweep --gap=0|synth $seconds sine 20/20000"
  "sweep (linear)|--signal=sweep --gap=0 --sweep-law=linear|synth $seconds sine 20-20000"
  "smpte-imd|--signal=smpte-imd|synth $seconds sine 60 sine 7000 remix 1,2 1,2"
  "ccif-imd|--signal=ccif-imd|synth $seconds sine 19000 sine 20000 remix 1,2 1,2"
  "jtest|--signal=jtest|synth $seconds sine 48000 square 1000 remix 1,2 1,2"
)
printf '%-16s %10s %10s %8s\n' signal "tonegen s" "sox s" ratio
for entry in "${signals[@]}"; do
  IFS='|' read -r name ours theirs <<<"$entry"
  read -r -a our_words <<<"$ours"
  read -r -a their_words <<<"$theirs"
  mine=$(cpu_seconds "$tonegen" "/a0/r$seconds/b32/c2/s192000" "${our_words[@]}")
  rm -f test.wav
  sox_time=$(cpu_seconds sox -n "${format[@]}" out.wav "${their_words[@]}")
  rm -f out.wav
  printf '%-16s %10s %10s %8s\n' "$name" "$mine" "$sox_time" \
    "$(python3 -c "import sys; print(f'{float(sys.argv[1]) / max(float(sys.argv[2]), 1e-9):.3f}')" "$mine" "$sox_time")"
done
