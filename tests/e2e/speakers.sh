# SPDX-License-Identifier: MIT
# Every channel on the speaker its name says, through ALSA's pulse plugin,
# which reports no channel map and takes ALSA's order: on a private
# PulseAudio's null sinks of 5.1 and 7.1, each with a channel map of its own,
# the sink's monitor is captured in the sink's map and the sink channel each
# channel of tonegen reaches is read off the sound, for a walk over the
# channels and for one channel left unmuted. speaker-test, which plays ALSA's
# order and prints the name of the speaker it plays, reaches the sink channel
# of that name. test.wav keeps the WAVE order the samples model checks. 6.1,
# which has no order in ALSA, plays where the pulse plugin puts it.
source "$(dirname "$0")/lib.bash"
SOUNDING=$(realpath "$(dirname "$0")/support/sounding_channels.py")
rate=48000

# The sink channels that sounded, in turn, while <command...> ran, as
# PulseAudio's names: capture_turns <channels> <sink map> <command...>
capture_turns() {
  local channels=$1 map=$2 capture_pid
  shift 2
  parec -d tone.monitor --format=s16le --rate=$rate --channels="$channels" --channel-map="$map" \
    --raw --latency-msec=10 >capture.raw &
  capture_pid=$!
  sleep 0.5
  "$@" >out.txt 2>err.txt || echo "exit status $?" >>err.txt
  sleep 0.3
  kill "$capture_pid"
  wait "$capture_pid" 2>/dev/null || true
  local -a names
  IFS=, read -r -a names <<<"$map"
  local turn
  for turn in $(/usr/bin/python3 "$SOUNDING" capture.raw "$channels" $rate); do
    printf '%s ' "${names[$turn]}"
  done
}

# Each of tonegen's <channels> channels alone in turn, in one run each: by
# number with the others muted (mute), or by its speaker's short name (solo).
# alone_in_turn <channels> mute|solo
alone_in_turn() {
  local channels=$1 how=$2 channel choice
  local -a shorts
  case $channels in
    6) shorts=(FL FR FC LFE BL BR) ;;
    7) shorts=(FL FR FC LFE BC SL SR) ;;
    8) shorts=(FL FR FC LFE BL BR SL SR) ;;
  esac
  for channel in $(seq "$channels"); do
    if [ "$how" = solo ]; then
      choice=--solo=${shorts[$((channel - 1))]}
    else
      choice=--mute=$(seq -s, "$channels" | sed -E "s/(^|,)$channel(,|$)/\1\2/; s/^,|,$//; s/,,/,/")
    fi
    "$TONEGEN" "/b16/s$rate/c$channels/f440/v10" --seconds=0.4 "$choice" || return
  done
}

# Each of <channels> channels of tonegen alone, on a sink of <sink channels>,
# reaches the sink channel the list gives it ("-" for none), by number and by
# speaker: each_alone <channels> <sink channels> <sink map> <the sink channel of each>
each_alone() {
  local channels=$1 sink=$2 map=$3 expected how turns
  expected=$(tr ' ' '\n' <<<"$4" | grep -v '^-$' | tr '\n' ' ')
  for how in mute solo; do
    turns=$(capture_turns "$sink" "$map" alone_in_turn "$channels" $how)
    [ "$turns" = "$expected" ] ||
      fail "$channels channels, each alone ($how): reached ${turns:-nothing}, not $expected"
  done
}

# Each part below is a case of its own, with a server of its own, so that
# the parts run side by side.
five_one=front-left,front-right,rear-left,rear-right,front-center,lfe
five_one_wave="front-left front-right front-center lfe rear-left rear-right"
seven_one=front-left,front-right,front-center,lfe,rear-left,rear-right,side-left,side-right
seven_one_wave="front-left front-right front-center lfe rear-left rear-right side-left side-right"

# A walk over the channels on a sink: each turn on the sink channel of its
# name, a line saying which order was assumed, test.wav in the WAVE order.
# walk_on_sink <channels> <sink map> <the WAVE order in PulseAudio's names> <that line>
walk_on_sink() {
  local channels=$1 map=$2 wave=$3 note=$4 turns label
  start_sound_server $rate s16le "$channels" "$map"
  # Turns of 2 s, room for the pips of channel 8.
  local walk="/r$((channels * 2))/b16/s$rate/c$channels/f440/v10 --walk=2"
  label="$channels channels, a walk"
  # shellcheck disable=SC2086  # the long option is a word of its own
  turns=$(capture_turns "$channels" "$map" "$TONEGEN" $walk)
  [ "$turns" = "$wave " ] || fail "$label: the turns reached ${turns:-nothing}, not $wave"
  same_bytes <(besides_playing err.txt) "tonegen: $note"$'\n' || fail "$label: stderr: $(cat err.txt)"
  check_finished_wav test.wav
  check_samples test.wav "$walk"
}

# Each channel alone, by number and by speaker, on a sink of its count.
alone_on_sink() {
  start_sound_server $rate s16le "$1" "$2"
  each_alone "$1" "$1" "$2" "$3"
}

# speaker-test <channels> on each speaker from <first> to <last> in turn.
speaker_test_each() {
  local speaker
  for speaker in $(seq "$2" "$3"); do
    speaker-test -c "$1" -s "$speaker" -t sine -f 440 -r $rate -F S16_LE -l 1 || return
  done
}

# speaker-test names ALSA's order: each of its speakers reaches the sink
# channel of the name it gives, and so the one tonegen's channel of that name
# reaches. Each speaker plays about 3 s, so a case takes some of them:
# speaker_test_on_sink <channels> <sink map> <first speaker> <last speaker>
speaker_test_on_sink() {
  local channels=$1 map=$2 turns said names=""
  start_sound_server $rate s16le "$channels" "$map"
  turns=$(capture_turns "$channels" "$map" speaker_test_each "$channels" "$3" "$4")
  while read -r said; do
    case $said in
      Center) names+="front-center " ;;
      *) names+="$(tr 'A-Z ' 'a-z-' <<<"$said") " ;;
    esac
  done < <(sed -n 's/^ *[0-9]* - \(.*\)$/\1/p' out.txt)
  [ "$turns" = "$names" ] ||
    fail "speaker-test -c $channels: the speakers named $names reached ${turns:-nothing}"
}

# 6.1 has no order in ALSA: the pulse plugin takes ALSA's order of six and
# one channel the sink has no place for. Channels 1 to 4 reach their
# speakers, the side channels the rear ones, the rear centre none, and a line
# says so.
six_one() {
  start_sound_server $rate s16le 8 $seven_one
  each_alone 7 8 $seven_one "front-left front-right front-center lfe - rear-left rear-right"
  # Each of the seven runs of the last capture said it once, beside what played.
  same_bytes <(grep -v '^tonegen: playing ' err.txt | sort -u) "tonegen: the output reports no channel map; its 7 channels are taken to be in ALSA's order of 6 and one of no known speaker: front left, front right, rear left, rear right, front centre, low frequency and position unknown"$'\n' ||
    fail "7 channels: stderr: $(cat err.txt)"
}

start_case 5.1-walk walk_on_sink 6 $five_one "$five_one_wave" \
  "the output reports no channel map; its 6 channels are taken to be in ALSA's order: front left, front right, rear left, rear right, front centre and low frequency"
start_case 7.1-walk walk_on_sink 8 $seven_one "$seven_one_wave" \
  "the output reports no channel map; its 8 channels are taken to be in ALSA's order: front left, front right, rear left, rear right, front centre, low frequency, side left and side right"
start_case 5.1-alone alone_on_sink 6 $five_one "$five_one_wave"
start_case 7.1-alone alone_on_sink 8 $seven_one "$seven_one_wave"
start_case 5.1-speaker-test-1-3 speaker_test_on_sink 6 $five_one 1 3
start_case 5.1-speaker-test-4-6 speaker_test_on_sink 6 $five_one 4 6
start_case 7.1-speaker-test-1-4 speaker_test_on_sink 8 $seven_one 1 4
start_case 7.1-speaker-test-5-8 speaker_test_on_sink 8 $seven_one 5 8
start_case 6.1-on-7.1 six_one
finish
