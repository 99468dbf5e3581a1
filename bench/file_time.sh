#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How long a whole run takes that makes a file on ALSA's null output (Ampmix00,
# which plays nothing): process start to exit, wall time, in a scratch folder.
#
#   bench/file_time.sh [-n runs] [tonegen binary] [arguments ...]
#
#   -n  runs of each command line; the fastest, the median and the slowest
#       are printed (7)
#   Without arguments it times /a0/r1 and /a0/r5 with build-test's tonegen.
set -euo pipefail
root=$(dirname "$(cd "$(dirname "$0")" && pwd)")
runs=7
while getopts "n:h" option; do
  case $option in
    n) runs=$OPTARG ;;
    *) sed -n '3,10s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
tonegen=$(realpath "${1:-$root/build-test/tonegen}")
[ $# -gt 0 ] && shift
lines=("$@")
[ ${#lines[@]} -gt 0 ] || lines=(/a0/r1 /a0/r5)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
for line in "${lines[@]}"; do
  times=()
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    read -r -a words <<<"$line"
    "$tonegen" "${words[@]}" >/dev/null
    times+=($((($(date +%s%N) - start) / 1000000)))
  done
  mapfile -t sorted < <(printf '%s\n' "${times[@]}" | sort -n)
  printf '%-12s fastest %5d ms, median %5d ms, slowest %5d ms (%d runs)\n' "$line" \
    "${sorted[0]}" "${sorted[$((runs / 2))]}" "${sorted[$((runs - 1))]}" "$runs"
done
