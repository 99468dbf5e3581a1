# SPDX-License-Identifier: MIT
# The measurement sequence as -o writes it (played on ALSA's null output,
# captured from its null input, which gives silence: the run writes the
# sequence, then refuses the silent capture with status 1), against its
# documented layout (support/check_sequence.py, numpy): every part's place,
# length and samples, in the formats and with the tests that change them.
source "$(dirname "$0")/lib.bash"
SEQUENCE_CHECK=$(dirname "$SAMPLE_CHECK")/check_sequence.py

# <argument text> <tests>
cases=(
  "/s48000/b24 all"
  "/s44100/b16/c1 thd,jitter"
  "/s32000/b16/c3 all"
  "/s96000/b32 response,imd,crosstalk"
  "/s22050/b8/c2 imd,noise"
)
sequence_case() {
  local text=$1 tests=$2 status=0
  "$TONEGEN" -q -D null --measure=null "--tests=$tests" -o sequence.wav "$text" >out.txt 2>err.txt ||
    status=$?
  [ "$status" -eq 1 ] || fail "$*: exit status $status, not 1 for a silent capture"
  grep -qx "tonegen: nothing came back: the capture held only silence; nothing was measured" err.txt ||
    fail "$*: stderr: $(cat err.txt)"
  [ ! -s out.txt ] || fail "$*: figures from a silent capture: $(cat out.txt)"
  check_finished_wav sequence.wav
  /usr/bin/python3 "$SEQUENCE_CHECK" sequence.wav "$tests" || fail "$*: not the documented sequence"
}
for i in "${!cases[@]}"; do
  read -r -a words <<<"${cases[$i]}"
  start_case "case-$i" sequence_case "${words[@]}"
done
finish
