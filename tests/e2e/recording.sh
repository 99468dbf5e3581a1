# SPDX-License-Identifier: MIT
# test.wav through the ALSA null output, byte for byte, for a table of formats,
# waveforms and channel masks and for every waveform at every width; its
# header; an independent reader's view of it; exact lengths at the common rates.
source "$(dirname "$0")/lib.bash"

# argument text | channels | rate | bits | block align
cases=(
  "/a0/r1|2|192000|32|8"
  "/a0/r1/b16/c1/s48000|1|48000|16|2"
  "/a0/r2/b24/s96000/f1000/v20|2|96000|24|6"
  "/a0/r1/b8/c1/s8000/w2/f440|1|8000|8|1"
  "/a0/r1/b16/s44100/w3/f997/m1|2|44100|16|4"
  "/a0/r1/b32/s192000/w4/f5000/i2|2|192000|32|8"
  "/a0/r1/b16/s48000/w1/f1000/i1/m2/v6|2|48000|16|4"
  "/a0/r1/b24/c1/s768000/f95999|1|768000|24|3"
  "/a0/r1/b32/c2/s1000/f499/v192|2|1000|32|8"
  "/a0/r1/b16/s11025/f440|2|11025|16|4"
  "/a0/r2/b24/c1/s22050/w2/f100|1|22050|24|3"
  "/a0/r1/b32/s88200/f997|2|88200|32|8"
  "/a0/r1/b16/s176400/w3/f1000|2|176400|16|4"
)
record_table_case() {  # entry
  local args channels rate bits align status=0 seconds limit data
  IFS='|' read -r args channels rate bits align <<<"$1"
  "$TONEGEN" "$args" >out.txt || status=$?
  [ "$status" -eq 0 ] || fail "$args: exit status $status"
  [ -f test.wav ] || { fail "$args: no test.wav"; return; }
  seconds=${args#*/r}; seconds=${seconds%%/*}
  limit=$((seconds * rate * align))
  data=$(le_field test.wav 40 4)
  # Exactly the length, at every rate, whether or not buffers divide it.
  [ "$data" -eq "$limit" ] || fail "$args: data size $data for a length of $limit"
  [ "$(stat -c %s test.wav)" -eq $((44 + limit)) ] || fail "$args: file size for $limit bytes"
  check_finished_wav test.wav
  check_samples test.wav "$args"
  [ "$(head -c 4 test.wav)" = RIFF ] && [ "$(tail -c +9 test.wav | head -c 8)" = "WAVEfmt " ] &&
    [ "$(tail -c +37 test.wav | head -c 4)" = data ] || fail "$args: chunk identifiers"
  [ "$(le_field test.wav 16 4)" -eq 16 ] && [ "$(le_field test.wav 20 2)" -eq 1 ] || fail "$args: fmt chunk"
  [ "$(le_field test.wav 22 2)" -eq "$channels" ] || fail "$args: channels"
  [ "$(le_field test.wav 24 4)" -eq "$rate" ] || fail "$args: rate"
  [ "$(le_field test.wav 28 4)" -eq $((rate * align)) ] || fail "$args: byte rate"
  [ "$(le_field test.wav 32 2)" -eq "$align" ] || fail "$args: block align"
  [ "$(le_field test.wav 34 2)" -eq "$bits" ] || fail "$args: bits"
  # An independent reader agrees on the format and the length.
  [ "$(soxi -c test.wav)" -eq "$channels" ] || fail "$args: soxi channels"
  [ "$(soxi -r test.wav)" -eq "$rate" ] || fail "$args: soxi rate"
  [ "$(soxi -b test.wav)" -eq "$bits" ] || fail "$args: soxi bits"
  [ "$(soxi -s test.wav)" -eq $((data / align)) ] || fail "$args: soxi sample count"
}

# Every waveform at every width, with the channels and masks varied across
# them.
matrix=()
i=0
for waveform in 0 2 3 4; do
  for bits in 8 16 24 32; do
    masks=("" "/c1" "/m1/i2" "/i3" "/m2" "/c1/i1" "/i1/v7")
    matrix+=("/a0/r1/w$waveform/b$bits/s22050/f$((997 + 31 * i))${masks[i % 7]}")
    i=$((i + 1))
  done
done
record_matrix_case() {  # argument text
  local status=0
  "$TONEGEN" "$1" >out.txt || status=$?
  [ "$status" -eq 0 ] || { fail "$1: exit status $status"; return; }
  check_finished_wav test.wav
  check_samples test.wav "$1"
}

# Exactly round(seconds x rate) frames at the common rates, 1 s by /r into
# test.wav and 2.5 s by --seconds into a file -o names, whether or not the
# buffers divide the length; the frame count and the samples are the model's.
# Square waves at the high rates keep the model's work small.
exact_rates=(8000 11025 22050 44100 48000 88200 96000 176400 192000 768000)
exact_formats=("/b16/c1" "/b16" "/b24/c1/f997" "/b16/f440" "/b24" "/b32/c1/w2" "/b16/w2/f997"
               "/b24/c1/w2" "/b32/w2/f5000" "/b16/c1/w2/f95000")
exact_length_case() {  # rate, format, seconds
  local args="/a0/s$1$2" status=0 file
  if [ "$3" = 1 ]; then
    file=test.wav
    "$TONEGEN" "$args/r1" >out.txt 2>err.txt || status=$?
  else
    file=exact.wav
    "$TONEGEN" "$args" --seconds="$3" -o "$file" >out.txt 2>err.txt || status=$?
  fi
  [ "$status" -eq 0 ] || { fail "$args for $3 s: exit status $status: $(cat err.txt)"; return; }
  [ -z "$(besides_playing err.txt)" ] || fail "$args for $3 s: stderr: $(cat err.txt)"
  check_finished_wav "$file"
  check_samples "$file" "$args" --seconds="$3"
}

# Three to eight channels at every width, each channel muted or inverted on
# its own by the long options: the 68-byte header and every sample.
channels=()
i=0
for count in 3 4 5 6 7 8; do
  for bits in 8 16 24 32; do
    channels+=("/a0/r1/w$((i % 5))/b$bits/c$count/s8000/f$((311 + 97 * i)) --mute=$((i % count + 1)) --invert=$(((i + 1) % count + 1)),$count")
    i=$((i + 1))
  done
done
record_channels_case() {  # argument text and long options, as words
  local status=0
  # shellcheck disable=SC2086  # the words are split on purpose
  "$TONEGEN" $1 >out.txt || status=$?
  [ "$status" -eq 0 ] || { fail "$1: exit status $status"; return; }
  [ "$(stat -c %s test.wav)" -eq $((68 + $(le_field test.wav 28 4))) ] ||
    fail "$1: not a 68-byte header and one second"
  check_finished_wav test.wav
  check_samples test.wav "$1"
}

# Readers that know WAVE_FORMAT_EXTENSIBLE open a 6-channel file as 5.1 and
# find each channel where its mask puts it: the muted third channel is the
# front centre, the inverted sixth the complement of the first.
six_channel_readers() {
  local args="/a0/r1/b24/c6/s48000/f997 --mute=3 --invert=6" layout
  # shellcheck disable=SC2086  # the words are split on purpose
  "$TONEGEN" $args >/dev/null || { fail "$args: exit status"; return; }
  check_samples test.wav "$args"
  tail -c +69 test.wav >data.raw
  [ "$(soxi -c test.wav)" -eq 6 ] && [ "$(soxi -b test.wav)" -eq 24 ] || fail "sox: format"
  sox test.wav -t s24 sox.raw && cmp -s sox.raw data.raw || fail "sox: not the file's samples"
  sox test.wav -t s24 sox3.raw remix 3 && [ "$(tr -d '\0' <sox3.raw | wc -c)" -eq 0 ] ||
    fail "sox: the third channel is not silent"
  if ! command -v ffmpeg >/dev/null; then
    fail "ffmpeg is missing (scripts/install-deps --test installs it)"
    return
  fi
  layout=$(ffprobe -v error -show_entries stream=channels,channel_layout -of csv=p=0 test.wav)
  [ "$layout" = "6,5.1" ] || fail "ffprobe: $layout, not 6 channels of 5.1"
  ffmpeg -v error -i test.wav -f s24le -c:a pcm_s24le ffmpeg.raw && cmp -s ffmpeg.raw data.raw ||
    fail "ffmpeg: not the file's samples"
  ffmpeg -v error -i test.wav -filter_complex "channelsplit=channel_layout=5.1:channels=FC+FL+BR[FC][FL][BR]" \
    -map "[FC]" -f s24le -c:a pcm_s24le fc.raw -map "[FL]" -f s24le -c:a pcm_s24le fl.raw \
    -map "[BR]" -f s24le -c:a pcm_s24le br.raw || { fail "ffmpeg: no channels split"; return; }
  [ "$(tr -d '\0' <fc.raw | wc -c)" -eq 0 ] || fail "ffmpeg: the front centre is not silent"
  [ "$(stat -c %s fl.raw)" -eq 144000 ] && /usr/bin/python3 -c '
import sys
front_left, rear_right = (open(name, "rb").read() for name in sys.argv[1:])
sys.exit(bytes(255 - b for b in front_left) != rear_right)' fl.raw br.raw ||
    fail "ffmpeg: the rear right is not the front left inverted"
}

# A data chunk of odd size, three frames of 24-bit mono: 9 bytes, a zero
# pad byte after them that the RIFF size counts (54 bytes, RIFF size 46),
# and every reader takes three frames.
odd_data_pad_byte() {
  "$TONEGEN" /a0/b24/c1/s1000/f100 --seconds=0.003 -o odd.wav >/dev/null || { fail "odd data: exit status"; return; }
  [ "$(stat -c %s odd.wav)" -eq 54 ] || fail "odd data: $(stat -c %s odd.wav) bytes, not 54"
  [ "$(le_field odd.wav 4 4)" -eq 46 ] && [ "$(le_field odd.wav 40 4)" -eq 9 ] || fail "odd data: the sizes"
  [ "$(le_field odd.wav 53 1)" -eq 0 ] || fail "odd data: the pad byte is not zero"
  [ "$(soxi -s odd.wav)" = 3 ] || fail "odd data: soxi does not read 3 frames"
  [ "$(sox odd.wav -t s24 - | wc -c)" -eq 9 ] || fail "odd data: sox does not give 9 bytes"
  [ "$(ffprobe -v error -show_entries stream=duration_ts -of csv=p=0 odd.wav)" = 3 ] ||
    fail "odd data: ffprobe does not read 3 frames"
  [ "$(ffmpeg -v error -i odd.wav -f s24le - | wc -c)" -eq 9 ] || fail "odd data: ffmpeg does not give 9 bytes"
  [ "$(/usr/bin/python3 -c 'import sys, wave; print(wave.open(sys.argv[1]).getnframes())' odd.wav)" = 3 ] ||
    fail "odd data: Python's wave module does not read 3 frames"
}

# An existing test.wav is replaced, not appended to.
replace_existing_file() {
  head -c 100000 /dev/urandom >test.wav
  "$TONEGEN" /a0/r1/b16/c1/s8000 >/dev/null
  check_finished_wav test.wav
  check_samples test.wav "/a0/r1/b16/c1/s8000"
}

# All of them run side by side.
for i in "${!cases[@]}"; do
  start_case "table/$i" record_table_case "${cases[i]}"
done
for i in "${!matrix[@]}"; do
  start_case "matrix/$i" record_matrix_case "${matrix[i]}"
done
for i in "${!channels[@]}"; do
  start_case "channels/$i" record_channels_case "${channels[i]}"
done
start_case replaced replace_existing_file
start_case odd-data odd_data_pad_byte
for i in "${!exact_rates[@]}"; do
  for seconds in 1 2.5; do
    start_case "exact/${exact_rates[i]}-$seconds" exact_length_case "${exact_rates[i]}" "${exact_formats[i]}" "$seconds"
  done
done
start_case readers six_channel_readers

finish
