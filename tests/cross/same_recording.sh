#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A cross-built tonegen (started through its emulator wrapper) writes test.wav
# files identical byte for byte to those of the host's build, for a table of
# option texts: every sample format, every waveform, levels with exact ties
# (at 5 dB frame 1 of /s152093/f26139 lands on phase word 0x2BFF251B, at 3 dB
# 0x6D04E44A comes up in the sweep), rates up to 768000, fades and every
# signal of --signal with its options (the words of a case are split at blanks).
# Usage: same_recording.sh <host tonegen> <target tonegen> <scratch dir>
set -euo pipefail
host=$(realpath "$1")
target=$(realpath "$2")
work=$3
rm -rf "$work"

cases=(
  "/a0/r1"
  "/a0/r1/v5/c1/s152093/f26139"
  "/a0/r1/v5/s152093/f26139/i2"
  "/a0/r1/v3/f997/s44100"
  "/a0/r1/b16/c1/s48000"
  "/a0/r2/b24/s96000/f1000/v20"
  "/a0/r1/b8/c1/s8000/w2/f440"
  "/a0/r1/b16/s44100/w3/f997/m1"
  "/a0/r1/b32/s192000/w4/f5000/i2"
  "/a0/r1/b16/s48000/w1/f1000/i1/m2/v6"
  "/a0/r1/b24/c1/s768000/f95999"
  "/a0/r1/b32/c2/s1000/f499/v192"
  "/a0/r1/f12345/v1/s176400"
  "/a0/r1/f48000/s192000/v60"
  "/a0/r1/w3/f1/s8000/v120"
  "/a0/r1/b24/s44100/f997 --fade=250"
  "/a0/r2/b32/s96000/w4/f5000/i2 --fade=700"
  "/a0/r1 --signal=white"
  "/a0/r1/b16/c1/s44100 --signal=white --seed=99 --rms=-3.5"
  "/a0/r1 --signal=pink"
  "/a0/r1/b24/s48000/i1 --signal=pink --seed=12345 --rms=-10"
  "/a0/r1/b8/c1/s8000 --signal=pink"
  "/a0/r1/b32/c1/s192000 --signal=pink --seed=77"
  "/a0/r1/b24/s48000 --signal=pink-pn --seed=3 --rms=-12"
  "/a0/r1/b32/c1/s96000 --signal=pink-pn --period=4096"
  "/a0/r1/b16/c6/s48000 --signal=pink-pn --period=8192 --decorrelate --fade=50"
  "/a0/r1/b24/c3/s44100 --signal=white --decorrelate --seed=8"
  "/a0/r1/b32/c4/s96000 --signal=pink --decorrelate"
  "/a0/r1/v3 --signal=sweep --sweep-seconds=0.7"
  "/a0/r1/b24/s96000 --signal=sweep --from=19000 --to=30 --sweep-seconds=0.35"
  "/a0/r1/b16/c1/s44100 --signal=sweep --sweep-law=linear --from=5 --to=22000 --sweep-seconds=0.3"
  "/a0/r1/s768000 --signal=sweep --sweep-law=linear --from=1 --to=383999 --sweep-seconds=0.5"
  "/a0/r2/b24/s48000 --signal=sweep --sweep-seconds=0.4 --gap=0.15 --lead=0.05"
  "/a0/r1/b16/c1/s22050 --signal=sweep --sweep-law=linear --from=9000 --to=30 --sweep-seconds=0.2 --gap=0"
  "/a0/r1/v6 --signal=smpte-imd"
  "/a0/r1/b16/s44100 --signal=ccif-imd"
  "/a0/r1/b8/c1/s44100 --signal=jtest"
  "/a0/r1/b16/s48000 --signal=jtest"
  "/a0/r1/b16/s48000 --signal=pink --fade=200"
  "/a0/r1/b24/c1/s96000 --signal=sweep --sweep-seconds=0.3 --fade=100"
  "/a0/r1/b24/c6/s48000/f997 --mute=3 --invert=6"
  "/a0/r1/b16/c8/s44100/w3/f1000 --invert=2,8 --mute=5"
  "/a0/r1/b8/c3/s8000/w4/f440 --invert=3"
  "/a0/r1/b32/c5/s96000/w2/f5000 --mute=1"
  "/a0/r1/c7/s22050/v5/f997"
)
# Each run ends with a pause of 3 s: all of them run at once.
for i in "${!cases[@]}"; do
  for side in host target; do
    mkdir -p "$work/$side/$i"
    # shellcheck disable=SC2086  # the words are split on purpose
    (cd "$work/$side/$i" && "${!side}" ${cases[$i]} >/dev/null) &
  done
done
wait
failures=0
for i in "${!cases[@]}"; do
  if ! cmp -s "$work/host/$i/test.wav" "$work/target/$i/test.wav"; then
    echo "FAIL: ${cases[$i]}: test.wav differs from the host's" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || exit 1
echo "same test.wav as the host's for ${#cases[@]} option texts"
