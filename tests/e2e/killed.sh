# SPDX-License-Identifier: MIT
# A run killed outright (SIGKILL; a crash leaves the file the same way) while
# recording: no exit routine runs, but the header's sizes were kept up to date
# in place, so test.wav opens in standard readers and its sizes claim no more
# than it holds, at most about a second of audio behind it.
source "$(dirname "$0")/lib.bash"

# Standard readers agree on the frames of a 16-bit stereo file: readers_agree <file> <frames>
readers_agree() {
  local file=$1 frames=$2 python_frames
  [ "$(soxi -s "$file" 2>soxi.txt)" = "$frames" ] || fail "$file: soxi does not read $frames frames: $(cat soxi.txt)"
  python_frames=$(/usr/bin/python3 -c '
import sys, wave
with wave.open(sys.argv[1]) as w:
    assert (w.getnchannels(), w.getsampwidth()) == (2, 2)
    assert len(w.readframes(w.getnframes())) == 4 * w.getnframes()
    print(w.getnframes())' "$file") || fail "$file: Python's wave module does not open it"
  [ "$python_frames" = "$frames" ] || fail "$file: Python's wave module reads $python_frames frames, not $frames"
}

# Kills tonegen (started in the background) after a pause: kill_after <seconds>
kill_after() {
  for _ in $(seq 100); do
    grep -q -- " writing audio output file" out.txt 2>/dev/null && break
    sleep 0.1
  done
  sleep "$1"
  kill_now
}

# Kills tonegen at once and checks that it was still running.
kill_now() {
  local status=0
  kill -s KILL "$pid"
  wait "$pid" || status=$?
  [ "$status" -eq 137 ] || fail "exit status $status, not 137"
  crlf_text expected "started." "${opening_lines[@]}" " opening audio output file" " writing audio output file"
  same_bytes out.txt "$expected" || fail "console output"$'\n'"$(cat -A out.txt)"
}

# Killed during the pause after the limit, while the output plays out what it
# was given (on the sound server most of a second; ALSA's null output has
# nothing to play out): the sizes are those of the finished file.
killed_in_the_pause() {
  local data
  start_sound_server 48000 s16le 2
  "$TONEGEN" /r1/b16/s48000 >out.txt &
  pid=$!
  for _ in $(seq 1000); do
    [ "$(stat -c %s test.wav 2>/dev/null || echo 0)" -ge 44 ] &&
      [ "$(le_field test.wav 40 4)" -ge 192000 ] && break
    sleep 0.01
  done
  kill_now
  data=$(le_field test.wav 40 4)
  [ "$data" -ge 192000 ] || fail "killed after the limit: data size $data, not the limit's"
  check_finished_wav test.wav
  readers_agree test.wav $((data / 4))
  check_samples test.wav /r1/b16/s48000
}

# Killed while streaming in real time, 2.5 s in, in stereo and with six
# channels, whose 68-byte header has its sizes in places of its own.
# killed_while_streaming <argument text> <channels>
killed_while_streaming() {
  local args=$1 channels=$2 header size data riff behind second frame label="killed while streaming $1"
  start_sound_server 48000 s16le "$channels"
  # shellcheck disable=SC2086  # the options are words of their own
  "$TONEGEN" $args >out.txt &
  pid=$!
  kill_after 2.5
  header=$(wav_header_bytes test.wav)
  second=$(le_field test.wav 28 4)
  frame=$(le_field test.wav 32 2)
  size=$(stat -c %s test.wav)
  data=$(wav_data_size test.wav)
  riff=$(le_field test.wav 4 4)
  behind=$((size - header - data))
  echo "$label: $((size - header)) sample bytes on disk, $data in the header"
  [ "$header" -eq $((channels > 2 ? 68 : 44)) ] || fail "$label: a header of $header bytes"
  [ "$data" -ge "$second" ] || fail "$label: data size $data after 2.5 s"
  [ "$behind" -ge 0 ] || fail "$label: data size $data, but only $((size - header)) sample bytes"
  # A second of audio and the buffer that passed the mark.
  [ "$behind" -le $((second + second / 10)) ] || fail "$label: the header is $behind bytes behind"
  [ "$riff" -eq $((data + data % 2 + header - 8)) ] || fail "$label: RIFF size $riff, data size $data"
  if [ "$channels" -eq 2 ]; then
    readers_agree test.wav $((data / frame))
  else
    [ "$(soxi -s test.wav 2>soxi.txt)" = $((data / frame)) ] ||
      fail "$label: soxi does not read $((data / frame)) frames: $(cat soxi.txt)"
    [ "$(ffprobe -v error -show_entries stream=channels -of csv=p=0 test.wav)" = "$channels" ] ||
      fail "$label: ffprobe does not open $channels channels"
  fi
  check_samples test.wav "$args"
}

# Odd data, 24-bit mono at 1000 Hz (25-frame buffers): the header a killed run leaves counts
# the pad byte after the data it states, and the readers agree on the frames.
killed_with_odd_data() {
  local data riff frames label="killed with odd data"
  start_sound_server 44100 s24le 1
  "$TONEGEN" /r300/b24/c1/s1000/f100 >out.txt &
  pid=$!
  kill_after 2.5
  data=$(wav_data_size test.wav)
  riff=$(le_field test.wav 4 4)
  frames=$((data / 3))
  [ $((data % 2)) -eq 1 ] || fail "$label: data size $data, even: the case shows nothing"
  [ "$riff" -eq $((data + 1 + 36)) ] || fail "$label: RIFF size $riff, data size $data"
  [ "$(stat -c %s test.wav)" -ge $((riff + 8)) ] || fail "$label: the RIFF size claims more than the file"
  [ "$(soxi -s test.wav 2>soxi.txt)" = "$frames" ] || fail "$label: soxi does not read $frames frames"
  [ "$(ffprobe -v error -show_entries stream=duration_ts -of csv=p=0 test.wav)" = "$frames" ] ||
    fail "$label: ffprobe does not read $frames frames"
  [ "$(/usr/bin/python3 -c 'import sys, wave; print(wave.open(sys.argv[1]).getnframes())' test.wav)" = "$frames" ] ||
    fail "$label: Python's wave module does not read $frames frames"
}

# Each case in a folder of its own, side by side.
start_case killed-in-the-pause killed_in_the_pause
start_case killed-while-streaming killed_while_streaming /r300/b16/s48000 2
start_case killed-six-channels killed_while_streaming /r300/b16/s48000/c6 6
start_case killed-with-odd-data killed_with_odd_data

finish
