# SPDX-License-Identifier: MIT
# A finished recording (test.wav, or a file that -o names) is on the disk, in
# an order that a power cut cannot spoil: once recorded, the samples are written through (fdatasync) before
# the final header is written, and the header after it, before the file is
# closed; the header's refreshes while recording are never written through.
# Where fdatasync is not supported, fsync does it; a write-through that fails
# is a file not finished, told as a failed write is. The recording's bytes are
# the same in every case. The system calls are traced with strace, each
# thread into a file of its own; failures are injected by strace too. Every
# run is made for both names; the runs go side by side, each in a folder of
# its own.
source "$(dirname "$0")/lib.bash"
if ! strace -f -o /dev/null true 2>/dev/null; then
  echo "SKIPPED: strace cannot trace here (scripts/install-deps --test installs it)"
  exit 77
fi
args=/a0/r3/b16/s48000
recording=test.wav
output_args=()
# Runs a case for a recording's name: test.wav, or any other through -o.
for_name() {  # name, case function and its arguments
  recording=$1
  output_args=()
  if [ "$recording" != test.wav ]; then
    output_args=(-o "$recording")
    mkdir -p "$(dirname "$recording")"
  fi
  shift
  "$@"
}

# Runs tonegen under strace with the given strace options; the status is in
# `status`, the first thread's calls on the recording in `calls`, one word each:
# header (a 44-byte write), data, refresh (a size written in place), seek,
# truncate, sync (fdatasync), nosync (one that failed), fsync, close. Runs of
# data, refresh and seek words are one word.
traced_run() {
  rm -f "$recording" trace.*
  status=0
  strace -ff -qq -o trace -e trace=openat,write,pwrite64,lseek,ftruncate,fdatasync,fsync,close \
    "$@" "$TONEGEN" "${output_args[@]}" "$args" >out.txt 2>err.txt || status=$?
  local first
  first=$(grep -lF "\"$recording\"" trace.*)
  calls=$(awk -v name="\"$recording\"" '
    fd == "" && /^openat\(/ && index($0, name) && $NF ~ /^[0-9]+$/ { fd = $NF; next }
    fd == "" { next }
    { call = substr($0, 1, index($0, "(") - 1); rest = substr($0, index($0, "(") + 1) }
    substr(rest, 1, length(fd) + 1) != fd "," && rest !~ "^" fd "\\)" { next }
    call == "write" { word = / 44\) += 44$/ ? "header" : "data" }
    call == "pwrite64" { word = "refresh" }
    call == "lseek" { word = "seek" }
    call == "ftruncate" { word = "truncate" }
    call == "fdatasync" { word = / = 0$/ ? "sync" : "nosync" }
    call == "fsync" { word = "fsync" }
    call == "close" { word = "close" }
    word != last || word !~ /^(data|refresh|seek)$/ { printf "%s%s", sep, word; sep = " " }
    { last = word }
    call == "close" { exit }' "$first")
  # No other thread writes the recording through.
  local other
  for other in trace.*; do
    [ "$other" = "$first" ] && continue
    ! grep -qE '^f(data)?sync\(' "$other" || fail "$*: a write-through on another thread: $(cat "$other")"
  done
}

# The file as a run without strace makes it, which the traced runs' files
# are compared with at the end.
untraced() {
  "$TONEGEN" "${output_args[@]}" "$args" >/dev/null
  check_finished_wav "$recording"
  check_samples "$recording" "$args"
}

# fdatasync, where the file system has it; fsync where fdatasync is not
# supported (injected here: EINVAL on every call).
write_through() {  # how: fdatasync or fsync
  local how=$1 through=sync
  local -a options=()
  if [ "$how" = fsync ]; then
    options=(-e inject=fdatasync:error=EINVAL)
    through="nosync fsync"
  fi
  traced_run "${options[@]}"
  [ "$status" -eq 0 ] || fail "$how: exit status $status: $(cat err.txt)"
  [ -z "$(besides_playing err.txt)" ] || fail "$how: wrote to stderr: $(cat err.txt)"
  # The first seek asks whether the file can seek at all (a pipe cannot).
  [[ "$calls" =~ ^seek\ header\ (data|refresh)( (data|refresh))*\ truncate\ $through\ seek\ header\ $through\ close$ ]] ||
    fail "$how: the calls on $recording: $calls"
  [[ "$calls" == *refresh* ]] || fail "$how: no refresh of the header while recording: $calls"
}

# The samples' write-through fails (an I/O error): the status line where a
# failed write's would be, the system's reason on stderr, the header still
# written and written through, the file closed; exit status 1.
failed_write_through() {
  local expected
  traced_run -e inject=fdatasync:error=EIO:when=1
  [ "$status" -eq 1 ] || fail "failed write-through: exit status $status"
  [[ "$calls" == *" truncate nosync seek header sync close" ]] || fail "failed write-through: the calls: $calls"
  crlf_text expected "started." "${opening_lines[@]}" " opening audio output file" \
    " writing audio output file" " writing audio output file" "[0000001F]" " closing audio output file" \
    "${closing_lines[@]}" "stopped."
  same_bytes out.txt "$expected" || fail "failed write-through: console output"$'\n'"$(cat -A out.txt)"
  grep -q 'Input/output error' err.txt || fail "failed write-through: no reason on stderr: $(cat err.txt)"
}

names=(test.wav "out/other name.wav")
for name in "${names[@]}"; do
  folder=${name%%/*}
  start_case "$folder/untraced" for_name "$name" untraced
  start_case "$folder/fdatasync" for_name "$name" write_through fdatasync
  start_case "$folder/fsync" for_name "$name" write_through fsync
  start_case "$folder/failed-write-through" for_name "$name" failed_write_through
done
wait_for_cases
# The recording's bytes are the same in every case, and for both names.
for name in "${names[@]}"; do
  folder=${name%%/*}
  for how in untraced fdatasync fsync "failed write-through"; do
    cmp -s "$folder/${how// /-}/$name" "test.wav/untraced/test.wav" ||
      fail "$name, $how: the recording differs from test.wav made without strace"
  done
done

finish
