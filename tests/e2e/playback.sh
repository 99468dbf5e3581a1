# SPDX-License-Identifier: MIT
# Real playback: what tonegen plays on the default output reaches a sound
# server's sink bit for bit, in real time.
source "$(dirname "$0")/lib.bash"
start_sound_server 192000 s32le 2

parec -d tone.monitor --format=s32le --rate=192000 --channels=2 --raw --latency-msec=10 >capture.raw &
capture_pid=$!
sleep 0.5
start=$(date +%s%N)
status=0
"$TONEGEN" /r3/f997 >out.txt 2>err.txt || status=$?
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
sleep 0.3
kill "$capture_pid"
wait "$capture_pid" 2>/dev/null || true

[ "$status" -eq 0 ] || fail "exit status $status: $(cat -A out.txt)"
[ -z "$(besides_playing err.txt)" ] || fail "wrote to stderr: $(cat err.txt)"
# Three seconds of sound take real time, and the run ends only once the
# output has played them out: the program runs ahead of the sound by what the
# device and its own eight buffers hold, and its closing pause waits for them.
[ "$elapsed_ms" -ge 3000 ] || fail "the run took only $elapsed_ms ms"
check_finished_wav test.wav
check_samples test.wav "/r3/f997"
# Every sample reaches the sink, from the first one on.
"$SUPPORT/compare_capture" test.wav capture.raw 8 0 || fail "the capture differs from test.wav"

finish
