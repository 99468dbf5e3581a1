# SPDX-License-Identifier: MIT
# Shared by the end-to-end scripts: bash <script> <tonegen> <scratch dir> <support dir>
set -euo pipefail
TONEGEN=$(realpath "$1")
# The model of the samples, independent of the program; run by the system's
# Python, which has the mpmath package.
SAMPLE_CHECK=$(realpath "$(dirname "${BASH_SOURCE[0]}")/support/check_samples.py")
WORK=$2
SUPPORT=$(realpath "$3")
rm -rf "$WORK"
mkdir -p "$WORK"
cd "$WORK"
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

finish() {
  wait_for_cases
  wait_for_sample_checks
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}

# A little-endian unsigned field of a file: le_field <file> <offset> <size>
le_field() {
  od -A n -t "u$3" -j "$2" -N "$3" --endian=little "$1" | tr -d ' '
}

# Sets a variable to console lines, each followed by CR LF: crlf_text <var> <line>...
crlf_text() {
  local -n text=$1
  shift
  text=""
  for line in "$@"; do text+="$line"$'\r\n'; done
}

# Whether a file holds exactly these bytes: same_bytes <file> <text>
same_bytes() {
  cmp -s "$1" <(printf '%s' "$2")
}

opening_lines=(" opening ampmixer device" " informing dart being used" " allocating dart buffers"
               " creating event semaphore")
closing_lines=(" closing event semaphore" " deallocating dart buffers" " informing dart use ended"
               " closing ampmixer device")

# The bytes of a recording's header: 68 for WAVE_FORMAT_EXTENSIBLE (more than
# two channels), else 44. wav_header_bytes <file>
wav_header_bytes() {
  if [ "$(le_field "$1" 20 2)" -eq 65534 ]; then echo 68; else echo 44; fi
}

# The data size a recording's header states: wav_data_size <file>
wav_data_size() {
  le_field "$1" $(($(wav_header_bytes "$1") - 4)) 4
}

# Checks that test.wav is finished: sizes in the header agree with the file,
# and odd data is followed by a zero pad byte that the RIFF size counts.
check_finished_wav() {
  local file=$1 size data riff header pad
  header=$(wav_header_bytes "$file")
  size=$(stat -c %s "$file")
  data=$(wav_data_size "$file")
  riff=$(le_field "$file" 4 4)
  pad=$((data % 2))
  [ "$data" -eq $((size - header - pad)) ] ||
    fail "$file: data size $data, but $((size - header)) bytes after the header"
  [ "$riff" -eq $((data + pad + header - 8)) ] || fail "$file: RIFF size $riff, data size $data"
  [ "$pad" -eq 0 ] || [ "$(le_field "$file" $((size - 1)) 1)" -eq 0 ] || fail "$file: a pad byte not zero"
}

# Checks a recording's format and samples against the model's for the
# argument text (and the model's options that follow it: --fade=MS, and
# --seconds=S for its exact frame count), in the
# background on a copy (the folder may be used again at once; the copy is
# kept when the check fails); wait_for_sample_checks, and finish, wait for
# the result.
sample_checks=()
check_samples() {
  local file=$1 args=$2 copy
  shift 2
  copy=$(mktemp "$WORK/sample-check.XXXXXX")
  cp "$file" "$copy"
  (/usr/bin/python3 "$SAMPLE_CHECK" "$copy" "$args" "$@" && rm "$copy") &
  sample_checks+=("$!|$(realpath --relative-to="$WORK" "$file")|$args${*:+ $*}")
}

wait_for_sample_checks() {
  local entry pid file args
  for entry in "${sample_checks[@]}"; do
    IFS='|' read -r pid file args <<<"$entry"
    wait "$pid" || fail "$file: not the recording the model gives for '$args'"
  done
  sample_checks=()
}

# Independent cases run side by side, each in a folder of its own under the
# scratch folder: start_case <folder> <command>... starts one there in the
# background; wait_for_cases (and finish) waits for all of them, shows what
# each printed, case by case with its folder's name, and counts their
# failures here.
case_pids=()
case_folders=()
start_case() {
  local folder=$WORK/$1
  shift
  mkdir -p "$folder"
  (
    cd "$folder"
    failures=0 sample_checks=() case_pids=() case_folders=()
    "$@"
    wait_for_cases
    wait_for_sample_checks
    echo "$failures" >case-failures.txt
  ) >"$folder/case-output.txt" 2>&1 &
  case_pids+=($!)
  case_folders+=("$folder")
}

wait_for_cases() {
  local i folder status
  for i in "${!case_pids[@]}"; do
    folder=${case_folders[i]}
    status=0
    wait "${case_pids[i]}" || status=$?
    sed "s|^|${folder#"$WORK/"}: |" "$folder/case-output.txt"
    if [ -s "$folder/case-failures.txt" ]; then
      failures=$((failures + $(cat "$folder/case-failures.txt")))
    else
      fail "${folder#"$WORK/"}: the case stopped with status $status before its checks were done"
    fi
  done
  case_pids=()
  case_folders=()
}

# Starts tonegen in the background with default signal actions (a shell
# without job control would start it with SIGINT and SIGQUIT ignored), its
# output in out.txt and err.txt, its process id in pid.
start_with_signals() {
  env --default-signal "$TONEGEN" "$@" >out.txt 2>err.txt &
  pid=$!
}

# Waits until the console shows a line, at most 10 seconds.
wait_for_line() {
  for _ in $(seq 100); do
    grep -q -- "$1" out.txt 2>/dev/null && return 0
    sleep 0.1
  done
  fail "no '$1' line within 10 s: $(cat -A out.txt)"
}

# Waits until a command succeeds, trying every 0.1 s, at most the given
# seconds: how long a server takes to start on a busy machine is no check's
# business. wait_until <seconds> <command>...
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# Starts a private sound server with one null sink in the given format and
# points ALSA's default device at it (ALSA routes "default" to a running
# server named by PULSE_SERVER). Local anonymous access only, on a socket in
# the current folder. Stopped when the script (or the case) ends.
start_sound_server() {  # rate, format (s32le, s16le, ...), channels[, channel map]
  local dir=$PWD/sound-server
  mkdir -p "$dir/runtime" "$dir/state"
  cat >"$dir/server.pa" <<PA
load-module module-null-sink sink_name=tone rate=$1 format=$2 channels=$3${4:+ channel_map=$4}
load-module module-native-protocol-unix socket=$dir/native auth-anonymous=1
set-default-sink tone
PA
  export HOME=$dir XDG_RUNTIME_DIR=$dir/runtime PULSE_RUNTIME_PATH=$dir/runtime PULSE_STATE_PATH=$dir/state
  export PULSE_SERVER=unix:$dir/native
  pulseaudio -n -F "$dir/server.pa" --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    --disable-shm=yes --log-target=file:"$dir/server.log" --log-level=warning &
  sound_server_pid=$!
  trap 'kill $sound_server_pid $sink_listener_pid 2>/dev/null; wait 2>/dev/null || true' EXIT
  if wait_until 30 pactl info >/dev/null 2>&1; then
    # A new or idle null sink sleeps for up to two seconds before it serves
    # a stream; a low-latency listener on its monitor keeps it running the
    # way a sound card's sink runs. Ready once the listener hears it.
    parec -d tone.monitor --latency-msec=10 >"$dir/listener.raw" &
    sink_listener_pid=$!
    wait_until 30 test -s "$dir/listener.raw" && return 0
  fi
  echo "the sound server did not start or take a listener: $(cat "$dir/server.log")" >&2
  exit 1
}

# Stops the listener start_sound_server keeps on the sink's monitor: the
# monitor is then as cold as on a user's machine where nothing else records.
stop_sink_listener() {
  kill "$sink_listener_pid"
  wait "$sink_listener_pid" 2>/dev/null || true
}

# Standard error without the line that tells what played, which a run that
# plays writes once, on a terminal or not; a "?" line instead when that line
# is missing or repeated.
besides_playing() {  # file
  [ "$(grep -c '^tonegen: playing ' "$1")" -eq 1 ] || echo "? not one line telling what played"
  grep -v '^tonegen: playing ' "$1" || true
}
