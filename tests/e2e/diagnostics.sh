# SPDX-License-Identifier: MIT
# Mistyped argument texts: each gives its lines on stderr, and the run goes on
# exactly as before: the same console lines on stdout, byte for byte, and the
# samples of the clean text that the lines say was taken. With --strict the
# same lines end the run with status 2, before anything is opened: Ampmix00
# is bound there to ALSA's file output, which would leave played.raw; a clean
# text runs as without it.
source "$(dirname "$0")/lib.bash"

# words | the clean text the run must equal | the stderr lines, "~" between them
cases=(
  "/a0/r1||"
  "/a0 /r1 /f440 /v20||"
  "/v-20 /a0/r1|/v20/a0/r1|tonegen: \"/v-20\": taken as /v20 (20 dB below full scale): levels count down from full scale, without a sign; write /v20"
  "440 /a0/r1|/a0/r1|tonegen: \"440\": passed over: a number counts only right after its option letter, as in /f440"
  "/F440/a0/r1|/a0/r1|tonegen: \"/F440\": passed over: options are lower case; write /f440"
  "/a0/?/r1|/a0/r1|tonegen: \"/?\": passed over: there is no such option; for help run tonegen --help"
  "/v -20 /a0/r1|/v0/a0/r1|tonegen: \"/v -20\": no number right after the letter: taken as /v0 (0 dB below full scale), and \"-20\" is passed over; write /v20 (levels count down from full scale, without a sign)"
  "/v300/a0/r1|/v192/a0/r1|tonegen: \"/v300\": took 192 dB below full scale, the lowest level; write /v0 to /v192"
  "/v256/a0/r1|/v192/a0/r1|tonegen: \"/v256\": took 192 dB below full scale, the lowest level; write /v0 to /v192"
  "/w2/w9 /m4 /i7 /a0/r1|/w2/a0/r1|tonegen: \"/w9\": ignored: there is no waveform 9; it stays /w2 (square); write /w0 to /w4: 0 or 1 sine, 2 square, 3 triangle, 4 sawtooth~tonegen: \"/m4\": ignored: there is no mute 4; it stays /m0 (no channel muted); write /m0 to /m3: 1 the first channel, 2 the second, 3 both~tonegen: \"/i7\": ignored: there is no invert 7; it stays /i0 (no channel inverted); write /i0 to /i3: 1 the first channel, 2 the second, 3 both"
  "/a12/a0/r1|/a0/r1|tonegen: \"/a12\": there is no device 12: took the last one, Ampmix08; write /a0 to /a8"
  "/a256/a0/r1|/a0/r1|tonegen: \"/a256\": there is no device 256: took the last one, Ampmix08; write /a0 to /a8"
  "/r999/a0/r1|/a0/r1|tonegen: \"/r999\": records 300 s, the longest recording; write /r0 to /r300"
  "/s0/a0/r1|/a0/r1|tonegen: \"/s0\": ignored: a rate cannot be 0; the rate stays 192000 frames per second; write the rate, e.g. /s48000"
  "/f200000/a0/r1|/f95999/a0/r1|tonegen: \"/f200000\": lowered to 95999 Hz after the scan: the frequency must stay below half the rate of 192000 frames per second; write at most /f95999 or a higher rate"
  "/f4294967736/a0/r1|/f440/a0/r1|tonegen: \"/f4294967736\": the number is more than 4294967295 and wraps round to 440: taken as 440 Hz; write /f440 if that is meant"
  "/f440Hz /a0/r1|/f440/a0/r1|tonegen: \"/f440Hz\": \"Hz\" is passed over: an option ends with its number; leave it out: /f440"
  $'\e[2J /a0/r1|/a0/r1|tonegen: "\\x1b[2J": passed over: not an option; an option is a slash, a lower-case letter and a number, as in /f440 (tonegen --help lists them)'
)

crlf_text console "started." "${opening_lines[@]}" " opening audio output file" \
  " writing audio output file" " writing audio output file" " closing audio output file" \
  "${closing_lines[@]}" "stopped."

# Whether the file's last line tells what played.
played_last() {  # file
  tail -n 1 "$1" | grep -q '^tonegen: playing [0-9]* Hz .*, Ampmix00 (ALSA null)$'
}

# Runs tonegen in a new folder with the words given (split on purpose), with
# AMPMIX00 bound to the binding given, or left unset for none; status.txt,
# out.txt and err.txt there.
run_in() {  # folder, binding, words...
  local folder=$1 binding=$2
  shift 2
  mkdir "$folder"
  local -a bind=(-u AMPMIX00)
  [ -n "$binding" ] && bind=("AMPMIX00=$binding")
  # shellcheck disable=SC2068  # the words are split on purpose
  (cd "$folder" && status=0 && env "${bind[@]}" timeout 60 "$TONEGEN" $@ >out.txt 2>err.txt ||
   status=$?
   echo "$status" >status.txt) &
}

# The runs go side by side.
for i in "${!cases[@]}"; do
  IFS='|' read -r words _ lines <<<"${cases[$i]}"
  run_in "case$i" "" "$words"
  # A refused run would play into the file; a clean one plays nothing, as without --strict.
  binding=""
  [ -n "$lines" ] && binding="file:'$WORK/strict$i/played.raw',raw"
  run_in "strict$i" "$binding" --strict "$words"
done
# The file output works: a text that is not refused plays into it.
run_in sentinel "file:'$WORK/sentinel/played.raw',raw" "/F440/a0/r1"
wait
[ -s sentinel/played.raw ] || fail "a run on the file output left no played.raw: --strict's checks prove nothing"

for i in "${!cases[@]}"; do
  IFS='|' read -r words clean lines <<<"${cases[$i]}"
  name="case $i ($words)"
  [ "$(cat "case$i/status.txt")" -eq 0 ] || fail "$name: exit status $(cat "case$i/status.txt")"
  same_bytes "case$i/out.txt" "$console" || fail "$name: console output"$'\n'"$(cat -A "case$i/out.txt")"
  expected=""
  [ -n "$lines" ] && expected="${lines//\~/$'\n'}"$'\n'
  # The lines told, then what played: a log keeps it off a terminal too.
  same_bytes <(head -n -1 "case$i/err.txt") "$expected" && played_last "case$i/err.txt" ||
    fail "$name: stderr"$'\n'"$(cat -A "case$i/err.txt")"$'\n'"expected"$'\n'"$(printf '%s' "$expected" | cat -A)"
  ! grep -q $'\e' "case$i/err.txt" || fail "$name: a raw escape character on stderr"
  check_finished_wav "case$i/test.wav"
  check_samples "case$i/test.wav" "${clean:-$words}"

  name="case $i with --strict"
  if [ -n "$lines" ]; then
    [ "$(cat "strict$i/status.txt")" -eq 2 ] || fail "$name: exit status $(cat "strict$i/status.txt")"
    [ ! -s "strict$i/out.txt" ] || fail "$name: wrote to stdout: $(cat -A "strict$i/out.txt")"
    [ ! -e "strict$i/test.wav" ] || fail "$name: test.wav was made"
    [ ! -e "strict$i/played.raw" ] || fail "$name: the device was opened"
  else
    [ "$(cat "strict$i/status.txt")" -eq 0 ] || fail "$name: exit status $(cat "strict$i/status.txt")"
    same_bytes "strict$i/out.txt" "$console" || fail "$name: console output"$'\n'"$(cat -A "strict$i/out.txt")"
    check_samples "strict$i/test.wav" "$words"
    same_bytes <(head -n -1 "strict$i/err.txt") "$expected" && played_last "strict$i/err.txt" ||
      fail "$name: stderr"$'\n'"$(cat -A "strict$i/err.txt")"
  fi
  [ -z "$lines" ] || same_bytes "strict$i/err.txt" "$expected" ||
    fail "$name: stderr"$'\n'"$(cat -A "strict$i/err.txt")"
done

finish
