# SPDX-License-Identifier: MIT
# --help, --version and --list-devices (and -h, -V, -l; /?, -? and /h for
# help) answer at once with status 0, on standard output, and play nothing:
# the default device is bound to an ALSA file output that would leave
# played.raw behind (-l opens it and closes it again at once), and /r1 would
# make test.wav. Any other "--" word, and a word shaped like a short option
# tonegen does not have, is refused with status 2. -q (--quiet) leaves standard output empty; every
# failure, with it or not, has its reason on standard error.
sources=$(realpath "$(dirname "$0")/../..")
source "$(dirname "$0")/lib.bash"
version=$(sed -n 's/^project(tonegen VERSION \([0-9.]*\).*/\1/p' "$sources/CMakeLists.txt")
[ -n "$version" ] || fail "no version in $sources/CMakeLists.txt"
export AMPMIX03="file:'$WORK/played.raw',raw"

# Shows that the sentinel works: a real run on Ampmix03 leaves played.raw
# (in a folder of its own, beside the checks below).
sentinel() {
  AMPMIX03="file:'$PWD/played.raw',raw" timeout 20 "$TONEGEN" /r1 >/dev/null 2>&1 || true
  [ -s played.raw ] ||
    fail "a run on the file output left no played.raw: the checks below prove nothing"
}

# Runs tonegen with the words given; sets status, and out.txt / err.txt.
run() {
  status=0
  timeout 20 "$TONEGEN" "$@" >out.txt 2>err.txt || status=$?
}

# Nothing opened, nothing started, nothing on stderr.
check_answered() {  # name
  [ "$status" -eq 0 ] || fail "$1: exit status $status"
  [ ! -e played.raw ] || fail "$1: the device was opened"
  [ ! -e test.wav ] || fail "$1: test.wav was made"
  ! grep -q "started\.\|opening ampmixer" out.txt || fail "$1: a run started: $(cat -A out.txt)"
  [ ! -s err.txt ] || fail "$1: wrote to stderr: $(cat err.txt)"
  rm -f played.raw test.wav
}

# "--" ends the long options: what follows is argument text only, a second
# "--" too.
after_double_dash() {
  run -- /a0/r1 --help --
  [ "$status" -eq 0 ] || fail "after --: exit status $status"
  crlf_text expected "started." "${opening_lines[@]}" " opening audio output file" \
    " writing audio output file" " writing audio output file" " closing audio output file" \
    "${closing_lines[@]}" "stopped."
  same_bytes out.txt "$expected" || fail "after --: console output"$'\n'"$(cat -A out.txt)"
  grep -qF '"--help": passed over' err.txt || fail "after --: --help not told as passed over: $(cat err.txt)"
  grep -qF '"--": passed over' err.txt ||
    fail "after --: the second -- not told as passed over: $(cat err.txt)"
  check_samples test.wav "/a0/r1"
}

# A quiet run: nothing on stdout or stderr, and the very same file.
quiet_recording() {
  run -q /a0/r1
  [ "$status" -eq 0 ] || fail "-q /a0/r1: exit status $status"
  [ ! -s out.txt ] || fail "-q /a0/r1: wrote to stdout: $(cat -A out.txt)"
  [ ! -s err.txt ] || fail "-q /a0/r1: wrote to stderr: $(cat err.txt)"
  check_finished_wav test.wav
  check_samples test.wav "/a0/r1"
}

# The runs that play go on beside the answers below.
start_case sentinel sentinel
start_case after-double-dash after_double_dash
start_case quiet-recording quiet_recording

for words in "--help" "-h" "/r1 --help" "/r1 -h /f440" "/?" "-?" "/h" "/r1 /?" "-q /h"; do
  # shellcheck disable=SC2086  # the words are split on purpose
  run $words
  check_answered "$words"
  [[ "$(head -n 1 out.txt)" == "Usage: tonegen ["* ]] || fail "$words: first line $(head -n 1 out.txt)"
  for needle in "[/option number]..." "[-D NAME | --device=NAME]" "-D, --device=NAME" "[--seconds=S]" "[-o FILE | --output=FILE]" "--seconds=S" "-o, --output=FILE" "[--fade=MS]" "--fade=MS" "/a n" "/b n" "/c n" "/s n" "/f n" "/w n" "/v n" "/m n" "/i n" "/r n" "--list-devices" \
                "--version" "--strict" "-q, --quiet" "AMPMIX0n" "Exit status" \
                "2 an unknown option (-f 440, --frequency=440)" "Examples:" "(default 192000)" "(default 1000)" \
                "(default 3)"; do
    grep -qF -- "$needle" out.txt || fail "$words: the help has no \"$needle\""
  done
  [ "$(awk 'length > 80' out.txt | wc -l)" -eq 0 ] || fail "$words: help lines wider than 80 columns"
done

for words in "--version" "-V" "/r1 -V"; do
  # shellcheck disable=SC2086
  run $words
  check_answered "$words"
  same_bytes out.txt "tonegen $version"$'\n' || fail "$words: version $(cat -A out.txt)"
done

# The listing names each binding, where it comes from and whether it opens
# (and why not), and the outputs ALSA offers, among them those of the user's
# own ALSA configuration, but not the converters that only pass samples on;
# the environment's and ALSA's control characters come out escaped.
mkdir home
cat >home/.asoundrc <<'ASOUNDRC'
pcm.tonegen_probe {
  type null
  hint { show on description "Probe \033[31mred" }
}
pcm.tonegen_plug {
  type plug
  slave.pcm "null"
  hint { show on description "Formats converted" }
}
pcm.tonegen_rate {
  type rate
  slave.pcm "null"
  hint { show on description "Rate converter" }
}
pcm.tonegen_upmix {
  type upmix
  slave.pcm "null"
  hint { show on description "Upmix" }
}
ASOUNDRC
# The columns' widths are the unit tests' business: blanks are squeezed here.
expect_line() { grep -qxF -- "$1" squeezed.txt || fail "$words: no line \"$1\" in"$'\n'"$(cat out.txt)"; }
for words in "--list-devices" "-l" "/r1 -l"; do
  # shellcheck disable=SC2086
  HOME=$WORK/home AMPMIX01=hw:9,0 AMPMIX02= AMPMIX04=$'x\e[2Jy\nz' AMPMIX05='' run $words
  check_answered "$words"
  grep -q $'\e' out.txt && fail "$words: a raw escape character in the listing"
  tr -s ' ' <out.txt >squeezed.txt
  expect_line "Devices (/a0 to /a8) and what they play on:"
  expect_line " Ampmix00 null built in (AMPMIX00 is not set); opens"
  expect_line " Ampmix01 hw:9,0 from AMPMIX01; does not open: Cannot get card index for 9"
  expect_line " Ampmix02 not bound AMPMIX02 is set but empty"
  expect_line " Ampmix03 file:'$WORK/played.raw',raw from AMPMIX03; the default device; opens"
  expect_line " Ampmix04 x\\x1b[2Jy\\nz from AMPMIX04; does not open: Unknown PCM x\\x1b[2Jy\\nz"
  expect_line " Ampmix06 not bound set AMPMIX06 to bind it"
  expect_line "ALSA outputs on this machine (bind one with AMPMIX0n=<name>, or play on it with -D <name>):"
  expect_line " null"
  expect_line " tonegen_probe"
  expect_line " Probe \\x1b[31mred"
  expect_line " tonegen_plug"
  ! grep -q "tonegen_rate\|tonegen_upmix" out.txt || fail "$words: a converter is listed: $(cat out.txt)"
  # Opened and closed again at once: nothing was played into the file.
  [ ! -s played.raw ] || fail "$words: the test open played into the file output"
  rm -f played.raw
done

# An answer that cannot be written: the reason on stderr, status 1.
for words in "--help" "--version" "--list-devices"; do
  status=0
  timeout 20 "$TONEGEN" "$words" >/dev/full 2>err.txt || status=$?
  [ "$status" -eq 1 ] || fail "$words to a full disk: exit status $status"
  same_bytes err.txt "tonegen: standard output: No space left on device"$'\n' ||
    fail "$words to a full disk: stderr $(cat -A err.txt)"
done

# An ALSA configuration that cannot be read: the devices still, the reason on
# stderr, status 1.
echo 'pcm.broken {' >broken.conf
ALSA_CONFIG_PATH=$WORK/broken.conf run -l
[ "$status" -eq 1 ] || fail "unreadable ALSA configuration: exit status $status"
grep -q "^  Ampmix03 " out.txt || fail "unreadable ALSA configuration: no devices: $(cat out.txt)"
! grep -q "ALSA outputs" out.txt || fail "unreadable ALSA configuration: outputs listed"
[ "$(wc -l <err.txt)" -eq 1 ] && grep -q "^tonegen: the ALSA outputs cannot be listed: ." err.txt ||
  fail "unreadable ALSA configuration: stderr $(cat err.txt)"

# Unknown long options and the habits of other tools: one line on stderr
# that says how it is written here, status 2, nothing played or written.
habits=(
  "--foo|tonegen: unknown option \"--foo\"; tonegen --help lists the options"
  "/a0/r1 --verbose|tonegen: unknown option \"--verbose\"; tonegen --help lists the options"
  "--Help|tonegen: --Help: there is no such option; write --help"
  "--list|tonegen: --list: there is no such option; write --list-devices"
  "-f 440 -v 20 /r1|tonegen: -f 440: the frequency is written /f440"
  "/r1 -r 48000|tonegen: -r 48000: the rate is /s48000 (/r is seconds recorded)"
  "-t 5 /r1|tonegen: -t 5: a length is --seconds=5"
  "-c2 /r1|tonegen: -c2: the channel count is written /c2"
  "--frequency=440 /r1|tonegen: --frequency=440: write /f440"
  "--duration=5 /r1|tonegen: --duration=5: write --seconds=5"
  "--rate 48000 /r1|tonegen: --rate 48000: write /s48000"
  "--walk 3 /r1|tonegen: --walk 3: the value needs \"=\"; write --walk=3"
)
for habit in "${habits[@]}"; do
  words=${habit%%|*}
  # shellcheck disable=SC2086
  run $words
  [ "$status" -eq 2 ] || fail "$words: exit status $status"
  [ ! -s out.txt ] || fail "$words: wrote to stdout: $(cat -A out.txt)"
  [ ! -e test.wav ] && [ ! -e played.raw ] || fail "$words: a run started"
  same_bytes err.txt "${habit#*|}"$'\n' || fail "$words: stderr $(cat -A err.txt)"
  rm -f test.wav played.raw
done
# An answer or a flag given a value is refused the same way, naming its form.
for word in "--help=1" "--quiet=yes"; do
  run "$word" /a0/r1
  [ "$status" -eq 2 ] && [ ! -s out.txt ] && [ ! -e test.wav ] || fail "$word: a run started"
  same_bytes err.txt "tonegen: ${word%%=*} takes no value; write ${word%%=*}"$'\n' ||
    fail "$word: stderr $(cat -A err.txt)"
  rm -f test.wav played.raw
done
run $'--\e[2J'
same_bytes err.txt 'tonegen: unknown option "--\x1b[2J"; tonegen --help lists the options'$'\n' ||
  fail "escape in an unknown option: $(cat -A err.txt)"

# Failures with standard output discarded, and with -q: status 1, no file,
# nothing on stdout with -q, and the reason on stderr either way. Ampmix05
# stands for a device that takes 16-bit samples only.
cat >asound.conf <<CONF
<${ALSA_CONFIG_PATH:-/usr/share/alsa/alsa.conf}>
pcm_type.only_format { lib "$SUPPORT/libalsa_only_format.so" }
pcm.only_S16_LE { type only_format slave.pcm "null" format S16_LE }
CONF
not_bound="tonegen: Ampmix01 is not bound to an output: set AMPMIX01 to an ALSA device name."
ways_out="tonegen: Ampmix01 cannot play here: /a0 runs without sound, AMPMIX01=<ALSA name> binds Ampmix01 to another output, tonegen -l lists the outputs"
mkdir -p blocked/test.wav
# folder | AMPMIX01 (unset: -) | argument text | stderr lines, "~" between them
refusals=(
  ".|-|/a1/r1|$not_bound~$ways_out"
  ".||/a1|$not_bound~$ways_out"
  ".|-|/a0/b12/r1|tonegen: Ampmix00 cannot play 12-bit samples; it takes 8, 16, 24 or 32 bits."
  ".|-|/a0/c9|tonegen: Ampmix00 cannot play 9 channels; it takes 1 to 8."
  ".|-|/a5/b32/r1|tonegen: Ampmix05 cannot play 32-bit samples; it takes 8 or 16 bits."
  "blocked|-|/a0/r1|tonegen: test.wav: Is a directory"
)
for refusal in "${refusals[@]}"; do
  IFS='|' read -r folder binding args lines <<<"$refusal"
  bind=(-u AMPMIX01)
  [ "$binding" = "-" ] || bind=("AMPMIX01=$binding")
  for quiet in "" "-q"; do
    name="$quiet $args in $folder with AMPMIX01=$binding"
    status=0
    # shellcheck disable=SC2086  # no word for an empty $quiet
    (cd "$folder" && exec env "${bind[@]}" ALSA_CONFIG_PATH="$WORK/asound.conf" AMPMIX05=only_S16_LE \
      timeout 20 "$TONEGEN" $quiet "$args") >out.txt 2>err.txt || status=$?
    [ "$status" -eq 1 ] || fail "$name: exit status $status"
    [ -z "$quiet" ] || [ ! -s out.txt ] || fail "$name: wrote to stdout: $(cat -A out.txt)"
    [ -n "$quiet" ] || [ -s out.txt ] || fail "$name: nothing on stdout without -q"
    [ ! -f "$folder/test.wav" ] || fail "$name: test.wav was made"
    same_bytes err.txt "${lines//\~/$'\n'}"$'\n' || fail "$name: stderr $(cat -A err.txt)"
  done
done

finish
