# SPDX-License-Identifier: MIT
# What a device really gets: an output bound to ALSA's file plugin, which keeps
# the bytes it is given, alone or behind a plugin that takes only some sample
# formats (a device that takes 24-bit samples only in 4 bytes, 8-bit ones only
# as 16-bit; one that takes both 4-byte containers gets S24_LE). The device
# must get silence first (the lead-in; 0x80 for 8-bit), then exactly
# test.wav's samples, unpacked from its container where it takes one. The
# devices report the WAVE order as their channel map, so the channels reach
# them in test.wav's order.
source "$(dirname "$0")/lib.bash"
system_conf=/usr/share/alsa/alsa.conf
if [ ! -r "$system_conf" ]; then
  echo "skipped: no $system_conf to build on"
  exit 77
fi

# The file goes into the folder tonegen runs in.
cat >asound.conf <<CONF
<$system_conf>
pcm_type.only_format { lib "$SUPPORT/libalsa_only_format.so" }
pcm_type.channel_map { lib "$SUPPORT/libalsa_channel_map.so" }
pcm.wave_order { type channel_map slave.pcm "null" chmap [ "MONO" "FL,FR" "FL,FR,FC" "FL,FR,RL,RR" "FL,FR,FC,RL,RR"
  "FL,FR,FC,LFE,RL,RR" "FL,FR,FC,LFE,RC,SL,SR" "FL,FR,FC,LFE,RL,RR,SL,SR" ] }
pcm.bytes { type file slave.pcm "wave_order" file "device.raw" format raw }
CONF
for format in S16_LE S24_LE S32_LE; do
  echo "pcm.only_$format { type file slave.pcm { type only_format slave.pcm \"wave_order\"" \
       "format $format } file \"device.raw\" format raw }" >>asound.conf
done
echo 'pcm.S24_LE_or_S32_LE { type file slave.pcm { type only_format slave.pcm "wave_order"' \
     'format [S32_LE S24_LE] } file "device.raw" format raw }' >>asound.conf
export ALSA_CONFIG_PATH=$WORK/asound.conf

# ALSA device | argument text | frame bytes in test.wav | silence byte (octal) | container
cases=(
  "bytes|/b8/c1/w2/f440|1|200|"
  "bytes|/b8/c2/f997/i2|2|200|"
  "bytes|/b16/c1/w3/f1000|2|000|"
  "bytes|/b16/c2/f997/m1|4|000|"
  "bytes|/b24/c1/w4/f5000|3|000|"
  "bytes|/b24/c2/f997/v20|6|000|"
  "bytes|/b32/c1/f997|4|000|"
  "bytes|/b32/c2/w2/f100/i1|8|000|"
  "only_S24_LE|/b24/c1/f997|3|000|S24_LE"
  "only_S24_LE|/b24/c2/w4/f997/i2|6|000|S24_LE"
  "only_S32_LE|/b24/c1/w3/f1000|3|000|S32_LE"
  "only_S32_LE|/b24/c2/f997|6|000|S32_LE"
  "only_S16_LE|/b8/c1/f997|1|200|S16_LE"
  "only_S16_LE|/b8/c2/w2/f440/i1|2|200|S16_LE"
  "S24_LE_or_S32_LE|/b24/c2/w3/f997|6|000|S24_LE"
  # Every channel of wider frames in its own place, whatever the container.
  "bytes|/b8/c3/f997/i2 --mute=3|3|200|"
  "bytes|/b16/c6/w3/f1000 --mute=3 --invert=2,6|12|000|"
  "bytes|/b24/c8/w4/f997 --invert=8 --mute=1,5|24|000|"
  "bytes|/b32/c6/f997 --invert=4|24|000|"
  "only_S32_LE|/b24/c6/f997 --mute=2 --invert=5|18|000|S32_LE"
  "only_S24_LE|/b24/c3/w3/f1000 --invert=3|9|000|S24_LE"
  "only_S16_LE|/b8/c8/w2/f440 --mute=8 --invert=1,7|8|200|S16_LE"
  # A walk, round all three channels and on to the first again.
  "only_S32_LE|/b24/c3/f997/r4 --walk=1 --invert=2|9|000|S32_LE"
)
# The runs go side by side.
pids=()
for i in "${!cases[@]}"; do
  IFS='|' read -r pcm args _ <<<"${cases[$i]}"
  mkdir "case$i"
  # shellcheck disable=SC2086  # the long options are words of their own
  (cd "case$i" && AMPMIX05=$pcm exec "$TONEGEN" /a5/r1/s48000$args >out.txt 2>err.txt) &
  pids+=($!)
done
for i in "${!cases[@]}"; do
  IFS='|' read -r pcm args frame silence container <<<"${cases[$i]}"
  name="$pcm $args"
  status=0
  wait "${pids[$i]}" || status=$?
  cd "case$i"
  if [ "$status" -ne 0 ]; then
    fail "$name: exit status $status: $(cat -A out.txt err.txt)"
  else
    check_finished_wav test.wav
    check_samples test.wav "/a5/r1/s48000$args"
    got=device.raw
    if [ -n "$container" ]; then
      "$SUPPORT/unpack_container" "$container" <device.raw >unpacked.raw || fail "$name: container bits"
      got=unpacked.raw
    fi
    data=$(wav_data_size test.wav)
    lead=$(($(stat -c %s "$got") - data))
    # At least 10 ms of lead-in, whole frames of silence, then test.wav's data.
    [ "$lead" -ge $((480 * frame)) ] && [ $((lead % frame)) -eq 0 ] ||
      fail "$name: $lead bytes before the samples, not a lead-in of whole frames"
    [ "$lead" -gt 0 ] && [ "$(head -c "$lead" "$got" | tr -d "\\$silence" | wc -c)" -eq 0 ] ||
      fail "$name: the lead-in is not all silence (byte \\$silence)"
    cmp -s <(tail -c "+$((lead + 1))" "$got") <(tail -c "+$(($(wav_header_bytes test.wav) + 1))" test.wav) ||
      fail "$name: the device did not get exactly test.wav's samples"
  fi
  cd "$WORK"
done

finish
