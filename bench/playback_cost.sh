#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What real-time playback costs, tonegen beside aplay and speaker-test, each
# playing the same format (192 kHz, 32-bit, stereo) through ALSA's default
# device to one private PulseAudio server on a null sink:
#
#   bench/playback_cost.sh [-B build dir] [-t seconds] [-n runs] [-b seconds]
#                          [-p players] [tonegen binary ...]
#
#   -B  the build folder with tonegen and bench/'s helpers (build-test)
#   -t  seconds each cost run is measured, after 2 s of warm-up (10)
#   -n  runs of each player, taken in turn; medians are printed (3)
#   -b  also play each player this long with every core busy and count its
#       underruns and the gaps at the sink (0: not)
#   -p  the players, any of "tonegen aplay speaker-test" (all three)
#   Further tonegen binaries (an older build, say) are played as players of
#   their own, named by their path.
#
# For each player it prints, per second of sound: the CPU time of the player
# and of the server (summed over their threads, from /proc/<pid>/task/*/
# schedstat, over the same interval), both players' context switches (from
# /proc/<pid>/task/*/status), ALSA's buffer and period as the player set them
# up, the onset (process start to the first sounding frame captured from the
# sink's monitor), the stop (SIGINT to the last sounding frame captured), the
# underruns ALSA reported to the player, and its peak resident memory.
# The machine should be otherwise idle; CPU is CPU time, not wall time.
set -euo pipefail
bench=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$bench")
build=$root/build-test seconds=10 runs=3 busy=0 players="tonegen aplay speaker-test"
while getopts "B:t:n:b:p:h" option; do
  case $option in
    B) build=$(realpath "$OPTARG") ;;
    t) seconds=$OPTARG ;;
    n) runs=$OPTARG ;;
    b) busy=$OPTARG ;;
    p) players=$OPTARG ;;
    *) sed -n '3,17s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
probe=$build/bench/alsa_probe.so clock=$build/bench/sink_clock
# The helpers are built on request, not with the build's default targets.
cmake --build "$build" --target alsa_probe sink_clock >/dev/null
for needed in "$build/tonegen" "$probe" "$clock"; do
  [ -e "$needed" ] || { echo "$needed is missing: build $build first" >&2; exit 2; }
done
for tool in aplay speaker-test parec pulseaudio; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps --test" >&2; exit 2; }
done
declare -A binary=([tonegen]=$build/tonegen)
for extra in "$@"; do
  binary[$extra]=$(realpath "$extra")
  players+=" $extra"
done

source "$root/tests/e2e/lib.bash" "$build/tonegen" "$build/bench/playback_cost" "$build/tests/e2e_support"
readonly rate=192000 frame_bytes=8 warmup=2 onset_play=1.5
start_sound_server "$rate" s32le 2
server=$sound_server_pid
# The cost runs are measured with no one listening, as a sound card's sink
# runs at the latency its streams ask for; each capture listens on its own.
kill "$sink_listener_pid"
wait "$sink_listener_pid" 2>/dev/null || true
busy_pids=()
cleanup() {
  kill "${busy_pids[@]}" "$server" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT

longest=$(((seconds > busy ? seconds : busy) + warmup + 5))
"$build/tonegen" /a0/f997/r$((longest > 300 ? 300 : longest)) >/dev/null
mv test.wav tone.wav

now_ns() {
  local micro=${EPOCHREALTIME//[.,]/}
  echo "${micro}000"
}

# Starts a player in the background (pid), with the probe logging to probe.log.
start_player() {  # name
  local name=$1
  rm -f probe.log
  local command
  case $name in
    aplay) command=(aplay -q -D default tone.wav) ;;
    speaker-test) command=(speaker-test -D default -r "$rate" -c 2 -F S32_LE -t sine -f 997) ;;
    *) command=("${binary[$name]}" /f997) ;;
  esac
  env --default-signal=INT,TERM,HUP LD_PRELOAD="$probe" ALSA_PROBE_LOG="$PWD/probe.log" \
    "${command[@]}" >/dev/null 2>player.err &
  pid=$!
}

stop_player() {
  kill -INT "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

cpu_ns() {  # pid: CPU time of all its threads
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%.0f\n", sum }'
}

switches() {  # pid: context switches of all its threads
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^(non)?voluntary_ctxt_switches:/ { sum += $2 } END { printf "%.0f\n", sum }'
}

underruns() { grep -c '^underrun' probe.log 2>/dev/null || true; }

buffer_period() {  # ALSA's buffer / period in ms, as the player last set them up
  awk '/^params/ { b = $2; p = $3; r = $4 } END { if (r) printf "%.0f/%.0f\n", b * 1000 / r, p * 1000 / r; else print "?" }' \
    probe.log 2>/dev/null
}

# Captures the sink's monitor through sink_clock into clock.txt (capture_pid).
start_capture() {
  rm -f ready capture.fifo
  mkfifo capture.fifo
  "$clock" "$frame_bytes" "$rate" ready <capture.fifo >clock.txt &
  clock_pid=$!
  parec -d tone.monitor --format=s32le --rate="$rate" --channels=2 --raw --latency-msec=10 >capture.fifo &
  capture_pid=$!
  for _ in $(seq 50); do
    [ -e ready ] && { sleep 0.3; return 0; }
    sleep 0.1
  done
  echo "the sink's monitor gave nothing to capture" >&2
  exit 1
}

stop_capture() {  # clock.txt then holds the first and last sounding frames' times, and the gaps
  sleep 0.5
  kill "$capture_pid"
  wait "$capture_pid" 2>/dev/null || true
  wait "$clock_pid"
}

# One cost run: appends "cpu server switches server_switches rss underruns buffer" to results/<name>.
cost_run() {  # name
  local name=$1
  start_player "$name"
  sleep "$warmup"
  kill -0 "$pid" 2>/dev/null || { echo "$name ended early: $(cat player.err)" >&2; exit 1; }
  local c0 s0 w0 v0 t0 c1 s1 w1 v1 t1 rss
  c0=$(cpu_ns "$pid") s0=$(cpu_ns "$server") w0=$(switches "$pid") v0=$(switches "$server") t0=$(now_ns)
  sleep "$seconds"
  c1=$(cpu_ns "$pid") s1=$(cpu_ns "$server") w1=$(switches "$pid") v1=$(switches "$server") t1=$(now_ns)
  rss=$(awk '/^VmHWM:/ { print $2 }' /proc/"$pid"/status)
  stop_player
  awk -v c=$((c1 - c0)) -v s=$((s1 - s0)) -v w=$((w1 - w0)) -v v=$((v1 - v0)) -v t=$((t1 - t0)) \
    -v rss="$rss" -v u="$(underruns)" -v b="$(buffer_period)" \
    'BEGIN { printf "%.3f %.3f %.1f %.1f %.1f %d %s\n", c * 100 / t, s * 100 / t, w * 1e9 / t, v * 1e9 / t, rss / 1024, u, b }' \
    >>"results/${name//\//_}"
}

# One onset run: appends "onset_ms stop_ms" to onsets/<name>.
onset_run() {  # name
  local name=$1 started interrupted first last
  start_capture
  started=$(now_ns)
  start_player "$name"
  sleep "$onset_play"
  interrupted=$(now_ns)
  stop_player
  stop_capture
  read -r first last _ <clock.txt
  if [ "$first" = - ]; then
    echo "? ?" >>"onsets/${name//\//_}"
  else
    awk -v o=$((first - started)) -v s=$((last - interrupted)) 'BEGIN { printf "%.1f %.1f\n", o / 1e6, s / 1e6 }' \
      >>"onsets/${name//\//_}"
  fi
}

median() {  # column: the median of that column of standard input
  awk -v k="$1" '{ print $k }' | sort -g | awk '{ v[NR] = $1 } END {
    if (NR == 0) print "?"
    else if (NR % 2 || v[1] !~ /^-?[0-9.]+$/) print v[int((NR + 1) / 2)]
    else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

mkdir -p results onsets
for run in $(seq "$runs"); do
  for name in $players; do
    echo "run $run of $runs: $name" >&2
    onset_run "$name"
    cost_run "$name"
  done
done

echo
echo "Per second of sound, medians of $runs runs of ${seconds} s (192 kHz 32-bit stereo, PulseAudio null sink):"
width=14
for name in $players; do width=$((${#name} > width ? ${#name} : width)); done
printf "%-${width}s %8s %8s %8s %9s %9s %12s %9s %8s %9s %8s\n" player "client%" "server%" "total%" \
  "wake/s" "srv-wk/s" "buffer/per" "onset ms" "stop ms" underruns "RSS MB"
for name in $players; do
  r=results/${name//\//_} o=onsets/${name//\//_}
  cpu=$(median 1 <"$r") srv=$(median 2 <"$r")
  printf "%-${width}s %8.3f %8.3f %8.3f %9.0f %9.0f %12s %9s %8s %9s %8.1f\n" "$name" "$cpu" "$srv" \
    "$(awk -v a="$cpu" -v b="$srv" 'BEGIN { print a + b }')" "$(median 3 <"$r")" "$(median 4 <"$r")" \
    "$(median 7 <"$r") ms" "$(median 1 <"$o")" "$(median 2 <"$o")" \
    "$(awk '{ s += $6 } END { print s + 0 }' "$r")" "$(median 5 <"$r")"
done

if [ "$busy" -gt 0 ]; then
  echo
  echo "With every core busy ($(nproc) loops at normal priority), ${busy} s each:"
  for _ in $(seq "$(nproc)"); do
    sh -c 'while :; do :; done' &
    busy_pids+=($!)
  done
  for name in $players; do
    start_capture
    start_player "$name"
    sleep "$busy"
    stop_player
    stop_capture
    read -r _ _ gaps <clock.txt
    printf "%-${width}s underruns %s, gaps at the sink %s\n" "$name" "$(underruns)" "${gaps:-?}"
  done
  kill "${busy_pids[@]}"
  busy_pids=()
fi
