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

# Each of <channels> channels of tonegen alone, all others muted, on a sink
# of <sink channels>: the sink channel each reaches, "-" for none.
# each_alone <channels> <sink channels> <sink map> <the sink channel of each>
each_alone() {
  local channels=$1 sink=$2 map=$3 channel others turns
  local -a expected
  read -r -a expected <<<"$4"
  for channel in $(seq "$channels"); do
    others=$(seq -s, "$channels" | sed -E "s/(^|,)$channel(,|$)/\1\2/; s/^,|,$//; s/,,/,/")
    turns=$(capture_turns "$sink" "$map" "$TONEGEN" "/b16/s$rate/c$channels/f440/v10" \
      --seconds=0.6 --mute="$others")
    [ "${turns:-- }" = "${expected[$((channel - 1))]} " ] ||
      fail "$channels channels, only channel $channel sounding: reached ${turns:-nothing}, not ${expected[$((channel - 1))]}"
  done
}

# One sink, in a case of its own: <channels> <sink map> <the WAVE order in PulseAudio's names>
#   <the line saying which order was assumed>
check_sink() {
  local channels=$1 map=$2 wave=$3 note=$4 turns label
  start_sound_server $rate s16le "$channels" "$map"

  # Turns of 2 s, room for the pips of channel 8.
  local walk="/r$((channels * 2))/b16/s$rate/c$channels/f440/v10 --walk=2"
  label="$channels channels, a walk"
  rm -f test.wav
  # shellcheck disable=SC2086  # the long option is a word of its own
  turns=$(capture_turns "$channels" "$map" "$TONEGEN" $walk)
  [ "$turns" = "$wave " ] || fail "$label: the turns reached ${turns:-nothing}, not $wave"
  same_bytes err.txt "tonegen: $note"$'\n' || fail "$label: stderr: $(cat err.txt)"
  check_finished_wav test.wav
  check_samples test.wav "$walk"

  # Each channel alone, all others muted: on the sink channel of its name.
  each_alone "$channels" "$channels" "$map" "$wave"

  # speaker-test names ALSA's order: each of its speakers reaches the sink
  # channel of the name it gives, and so the one tonegen's channel of that
  # name reaches.
  local name said
  for channel in $(seq "$channels"); do
    label="speaker-test -c $channels -s $channel"
    turns=$(capture_turns "$channels" "$map" speaker-test -c "$channels" -s "$channel" -t sine \
      -f 440 -r $rate -F S16_LE -l 1)
    said=$(sed -n 's/^ *[0-9]* - \(.*\)$/\1/p' out.txt | head -1)
    case $said in
      Center) name=front-center ;;
      *) name=$(tr 'A-Z ' 'a-z-' <<<"$said") ;;
    esac
    [ "$turns" = "$name " ] || fail "$label: \"$said\" reached ${turns:-nothing}"
  done
}

start_case 5.1 check_sink 6 front-left,front-right,rear-left,rear-right,front-center,lfe \
  "front-left front-right front-center lfe rear-left rear-right" \
  "the output reports no channel map; its 6 channels are taken to be in ALSA's order: front left, front right, rear left, rear right, front centre and low frequency"
seven_one=front-left,front-right,front-center,lfe,rear-left,rear-right,side-left,side-right
# 6.1 has no order in ALSA: the pulse plugin takes ALSA's order of six and
# one channel the sink has no place for. Channels 1 to 4 reach their
# speakers, the side channels the rear ones, the rear centre none, and a line
# says so.
six_one() {
  check_sink 8 $seven_one \
    "front-left front-right front-center lfe rear-left rear-right side-left side-right" \
    "the output reports no channel map; its 8 channels are taken to be in ALSA's order: front left, front right, rear left, rear right, front centre, low frequency, side left and side right"
  each_alone 7 8 $seven_one "front-left front-right front-center lfe - rear-left rear-right"
  same_bytes err.txt "tonegen: the output reports no channel map; its 7 channels are taken to be in ALSA's order of 6 and one of no known speaker: front left, front right, rear left, rear right, front centre, low frequency and position unknown"$'\n' ||
    fail "7 channels: stderr: $(cat err.txt)"
}
start_case 7.1 six_one
finish
