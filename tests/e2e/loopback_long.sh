# SPDX-License-Identifier: MIT
# A long loopback check through a real paced path: a private PulseAudio null
# sink, nothing else on its monitor, which the check captures, and in front
# of the sink a test plugin that mutes 0.3 s in the middle of the stream.
# The check's memory stays flat (its peak, read from /proc, against what it
# held early on), the mute is told on standard error while the check still
# runs, and named with its time and size in the answer. 60 s by default;
# LONG_CHECK_SECONDS sets another length (ctest -C long runs 600 s).
source "$(dirname "$0")/lib.bash"

command -v pulseaudio >/dev/null && command -v pactl >/dev/null || {
  echo "PulseAudio is not installed: skipped"
  exit 77
}

rate=48000
seconds=${LONG_CHECK_SECONDS:-60}
# The lead-in (0.5 s, whole 25 ms buffers) plays before the signal: the mute
# begins halfway through the signal.
lead=$((rate / 2))
mute_at=$((seconds / 2))
mute_frames=$((rate * 3 / 10))
# The growth allowed from the early reading to the peak: far less than the
# capture of the rest (11 MB a minute).
growth_kb=4096

# The mute plugin, like ALSA's own filters, needs a plug before the pulse
# plugin; it passes the same format through.
start_sound_server $rate s32le 2
stop_sink_listener
cat /usr/share/alsa/alsa.conf - >alsa.conf <<CONF
pcm_type.mute { lib "$SUPPORT/libalsa_mute.so" }
pcm.out_tone { type pulse device "tone" }
pcm.muted { type mute slave.pcm "plug:out_tone" from $((lead + mute_at * rate)) frames $mute_frames }
pcm.mon_tone { type pulse device "tone.monitor" }
CONF
export ALSA_CONFIG_PATH=$PWD/alsa.conf

# Whether a line before the last of a file tells the mute with its time (to
# 0.1 s: the output's first buffers come before the lead-in) and its size.
told_mute() {  # file
  /usr/bin/python3 "$(dirname "$SAMPLE_CHECK")/finding_figures.py" "$1" "silent|dropout|mute|zero" \
    "$mute_at:0.1" "$mute_frames:0" 2>/dev/null
}

# A figure of /proc/<pid>/status in kB, or nothing once the process is gone.
status_kb() {  # pid, field
  sed -n "s/^$2:[[:space:]]*\([0-9]*\) kB$/\1/p" "/proc/$1/status" 2>/dev/null || true
}

start=$SECONDS
"$TONEGEN" -D muted --loopback=mon_tone --seconds="$seconds" "/b16/s$rate" >out.txt 2>err.txt &
pid=$!
early_kb="" peak_kb="" told_while_running=""
while kill -0 "$pid" 2>/dev/null; do
  elapsed=$((SECONDS - start))
  [ -z "$early_kb" ] && [ "$elapsed" -ge $((seconds / 6)) ] && early_kb=$(status_kb "$pid" VmRSS)
  peak=$(status_kb "$pid" VmHWM)
  [ -n "$peak" ] && peak_kb=$peak
  [ -z "$told_while_running" ] && told_mute <(grep "^tonegen: " err.txt; echo) && told_while_running=$elapsed
  sleep 0.5
done
status=0
wait "$pid" || status=$?
echo "$seconds s check: $((SECONDS - start)) s in all, ${early_kb:-?} kB early, peak ${peak_kb:-?} kB;" \
  "the mute told on standard error after ${told_while_running:-(never)} s"

[ "$status" -eq 1 ] || fail "exit status $status: $(cat out.txt err.txt)"
[ -n "$early_kb" ] && [ -n "$peak_kb" ] || fail "memory not read from /proc"
[ "${peak_kb:-0}" -le $((${early_kb:-0} + growth_kb)) ] ||
  fail "memory grew: ${early_kb} kB at $((seconds / 6)) s, peak ${peak_kb} kB"
[ -n "$told_while_running" ] || fail "the mute not told while the check ran: $(cat err.txt)"
tail -n 1 out.txt | grep -qE "^not bit-perfect: " || fail "answer: $(tail -n 1 out.txt)"
told_mute out.txt || fail "the mute not named with its time and size: $(cat out.txt)"
finish
