# SPDX-License-Identifier: MIT
# The live status on a real terminal, while tonegen plays into a private
# sound server: what plays is named, the elapsed time advances in place, an
# underrun (tonegen stopped for a second) gets a line of its own, and every
# console line stands whole on the screen. With standard error not a
# terminal there is no live status, and standard output is as it always was.
source "$(dirname "$0")/lib.bash"
start_sound_server 48000 s16le 2

# The console lines of a recording, each whole and in order.
crlf_text console "started." "${opening_lines[@]}" " opening audio output file" \
  " writing audio output file" " writing audio output file" " closing audio output file" \
  "${closing_lines[@]}" "stopped."

# Runs tonegen on a pseudo-terminal (standard output and error both), stops
# it for a second after 1.5 s; the terminal's bytes go to raw.txt.
terminal_run() {
  local status=0 script_pid tonegen_pid playing drawn
  # The shell that script starts tells its process id, which tonegen takes over.
  script -q -e -c "echo \$\$ >tonegen.pid; exec $TONEGEN /r4/b16/s48000/f440/v20/i2" /dev/null \
    </dev/null >raw.txt &
  script_pid=$!
  sleep 1.5
  tonegen_pid=$(cat tonegen.pid)
  kill -STOP "$tonegen_pid"
  sleep 1
  # script stops itself when its child stops, and goes on with it.
  kill -CONT "$tonegen_pid" "$script_pid"
  wait "$script_pid" || status=$?
  [ "$status" -eq 0 ] || fail "terminal run: exit status $status"
  "$SUPPORT/terminal_screen" <raw.txt >screen.txt

  # The console lines on the screen, whole and in order; the lines between
  # them are tonegen's own, on standard error.
  grep -v '^tonegen: ' screen.txt >console.txt
  cmp -s console.txt <(printf '%s' "$console" | tr -d '\r') ||
    fail "console lines on the terminal:"$'\n'"$(cat screen.txt)"
  grep -q '<' screen.txt && fail "control bytes on the screen:"$'\n'"$(cat screen.txt)"

  playing="tonegen: playing 440 Hz sine, peak -20.0 dBFS, RMS -20.0 dBFS, 16-bit 48000 Hz stereo, second channel inverted, Ampmix03 (ALSA default)"
  grep -qxF "$playing" screen.txt || fail "what plays is not named:"$'\n'"$(cat screen.txt)"
  grep -qxE 'tonegen: underrun at 0:0[0-9]\.[0-9]: the output went [0-9.]+ s without samples' screen.txt ||
    fail "no underrun line of its own:"$'\n'"$(cat screen.txt)"
  # The live status stays on the screen as last drawn: four seconds recorded.
  grep -qxE 'tonegen: 0:0[3-9]\.[0-9] elapsed, 4\.0 of 4 s recorded into test\.wav, 1 underrun' screen.txt ||
    fail "no final live status:"$'\n'"$(cat screen.txt)"
  grep -qxE 'tonegen: 1 underrun in 0:0[3-9]\.[0-9]: the output went [0-9.]+ s without samples in all' screen.txt ||
    fail "no underrun summary:"$'\n'"$(cat screen.txt)"

  # Every drawing of the live status, in order: the elapsed time goes up, a
  # tenth at a time at most four times a second.
  tr '\r' '\n' <raw.txt | grep -oE '^tonegen: [0-9]+:[0-9.]+ elapsed' | grep -oE '[0-9]+:[0-9.]+' |
    awk -F: '{ print $1 * 60 + $2 }' >elapsed.txt
  drawn=$(wc -l <elapsed.txt)
  [ "$drawn" -ge 10 ] || fail "the live status was drawn only $drawn times"
  sort -n -c elapsed.txt 2>/dev/null || fail "the elapsed time went back: $(tr '\n' ' ' <elapsed.txt)"
  [ "$drawn" -le $((4 * 8 + 4)) ] || fail "the live status was drawn $drawn times in about 7 s"
  check_finished_wav test.wav
  check_samples test.wav "/r4/b16/s48000/f440/v20/i2"
}

# A device name from the environment is shown with its control bytes
# escaped: an ALSA device of the user's own whose name holds ESC.
odd_device_name() {
  mkdir home
  printf 'pcm."odd\\033[31mname" { type null }\n' >home/.asoundrc
  HOME=$PWD/home AMPMIX01=$'odd\e[31mname' script -q -e -c "exec $TONEGEN /a1/r1" /dev/null </dev/null >raw.txt ||
    fail "odd name: exit status $?"
  "$SUPPORT/terminal_screen" <raw.txt >screen.txt
  grep -qxF 'tonegen: playing 1000 Hz sine, peak 0.0 dBFS, RMS 0.0 dBFS, 32-bit 192000 Hz stereo, Ampmix01 (ALSA odd\x1b[31mname)' screen.txt ||
    fail "odd name: $(cat screen.txt)"
  ! grep -q '<' screen.txt || fail "odd name: control bytes on the screen:"$'\n'"$(cat screen.txt)"
}

# Standard error not a terminal: no live status; on a clean run only what
# played, for a log, and with -q nothing at all.
plain_run() {
  local status=0
  "$TONEGEN" /r1/b16/s48000 >out.txt 2>err.txt || status=$?
  [ "$status" -eq 0 ] || fail "plain run: exit status $status"
  same_bytes out.txt "$console" || fail "plain run: console output"$'\n'"$(cat -A out.txt)"
  same_bytes err.txt $'tonegen: playing 1000 Hz sine, peak 0.0 dBFS, RMS 0.0 dBFS, 16-bit 48000 Hz stereo, Ampmix03 (ALSA default)\n' ||
    fail "plain run: stderr: $(cat -A err.txt)"
  "$TONEGEN" -q /r1/b16/s48000 >out.txt 2>err.txt || status=$?
  [ "$status" -eq 0 ] && [ ! -s out.txt ] && [ ! -s err.txt ] ||
    fail "plain run with -q: status $status, stdout $(cat -A out.txt), stderr $(cat -A err.txt)"
}

# The playing line's peak and RMS are the signal's own: the largest sample
# and the AES RMS of the recording's samples as the width holds them (whole
# periods of each signal; a sweep's one sweep and its gap after the lead;
# white noise's first 2^20 frames), as numpy finds them in the file. The
# CCIF pair's crests never meet on a sample, so its peak is below the /v0
# amplitude; the sweeps' RMS counts their end fade and their gap.
playing_figures() {
  local row text words skip line
  local rows=(
    "0|/a0/r1/b32/c1/s48000/f1000 --signal=ccif-imd"
    "0|/a0/r1/b32/c1/s48000/f1000 --signal=smpte-imd"
    "0|/a0/r1/b32/c1/s48000/f1000 --signal=jtest"
    "0|/a0/r1/b32/c1/s48000/f1000 --signal=sine"
    "0|/a0/r1/b8/c1/s48000/f1000/v20 --signal=sine"
    "0|/a0/r1/b8/c1/s44100/f441/v33 --signal=square"
    "0|/a0/r1/b16/c1/s48000/f1000 --signal=triangle"
    "0|/a0/r1/b32/c1/s44100/f997/v6 --signal=sawtooth"
    "0|/a0/b8/c1/s32768 --seconds=32 --signal=white --rms=-30"
    "0|/a0/b32/c2/s32768 --seconds=32 --signal=white --decorrelate --rms=-3"
    "2400|/a0/b32/c1/s48000/v3 --signal=sweep --sweeps=1 --sweep-seconds=0.5 --gap=0.25 --lead=0.05"
    "0|/a0/b8/c1/s48000/v10 --signal=sweep --sweeps=1 --sweep-law=linear --sweep-seconds=0.3 --gap=0.7"
    "0|/a0/b16/c4/s32768 --seconds=1 --signal=pink-pn --period=4096 --decorrelate --rms=-10"
  )
  for row in "${rows[@]}"; do
    IFS='|' read -r skip text <<<"$row"
    read -r -a words <<<"$text"
    script -q -e -c "exec $TONEGEN ${words[*]} -o test.wav" /dev/null </dev/null >raw.txt ||
      { fail "$text: exit status $?"; continue; }
    "$SUPPORT/terminal_screen" <raw.txt >screen.txt
    line=$(grep -m1 '^tonegen: playing ' screen.txt) || { fail "$text: no playing line: $(cat screen.txt)"; continue; }
    /usr/bin/python3 -c '
import math, re, struct, sys
import numpy as np
wav, at = open(sys.argv[1], "rb").read(), 12
while wav[at:at + 4] != b"data":  # the chunks up to the data (a 4-channel file is extensible)
    if wav[at:at + 4] == b"fmt ":
        channels, width = struct.unpack("<H", wav[at + 10:at + 12])[0], struct.unpack("<H", wav[at + 22:at + 24])[0] // 8
    at += 8 + struct.unpack("<I", wav[at + 4:at + 8])[0]
raw = wav[at + 8:at + 8 + struct.unpack("<I", wav[at + 4:at + 8])[0]]
skip = int(sys.argv[3]) * channels
if width == 1:
    values = np.frombuffer(raw, dtype=np.uint8).astype(np.float64) - 128
else:
    values = np.frombuffer(raw, dtype="<i%d" % width).astype(np.float64)
values, full = values[skip:], 2.0 ** (8 * width - 1)
peak = 20 * math.log10(np.max(np.abs(values)) / full)
rms = 20 * math.log10(math.sqrt(2 * np.mean(values * values)) / full)
shown = re.search(r"peak (-?[0-9.]+) dBFS, RMS (-?[0-9.]+) dBFS", sys.argv[2])
sys.exit(shown is None or abs(float(shown[1]) - peak) > 0.051 or abs(float(shown[2]) - rms) > 0.051 and
         "shown %s, the file: peak %.3f, RMS %.3f" % (shown and shown[0], peak, rms))' test.wav "$line" "$skip" ||
      fail "$text: $line"
  done
}

start_case terminal terminal_run
start_case odd-name odd_device_name
start_case plain plain_run
start_case figures playing_figures

finish
