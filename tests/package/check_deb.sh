#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the Debian package:
#   bash tests/package/check_deb.sh <deb> <scratch dir> <LICENSE> <base system folder>
# - its control fields, its contents, and each file as Debian's own tools read
#   it (the stripped, hardened binary, the man page, the copyright file, the
#   changelog);
# - the program run from the unpacked package;
# - as root: in a throw-away copy of a minimal Debian system, `apt-get install
#   ./<deb>` brings in what the package needs, the installed program runs,
#   purging it leaves nothing behind, and lintian there reports no error and
#   no missing hardening (its other findings are listed).
# debootstrap makes the base system once, in the base system folder; each
# check works on a copy of it.
set -euo pipefail
DEB=$(realpath "$1")
WORK=$2
LICENSE=$(realpath "$3")
BASE=$(realpath -m "$4")
mkdir -p "$WORK"
WORK=$(realpath "$WORK")
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

field() { dpkg-deb -f "$DEB" "$1"; }
package=$(field Package)
version=$(field Version)
arch=$(field Architecture)

# Control fields.
[ "$package" = tonegen ] || fail "package name '$package'"
[ "$arch" = "$(dpkg --print-architecture)" ] || fail "architecture '$arch'"
[ "$(basename "$DEB")" = "tonegen_${version}_${arch}.deb" ] || fail "file name $(basename "$DEB") for $version on $arch"
[ "$(field Section)" = sound ] || fail "section '$(field Section)'"
depends=$(field Depends)
for library in libasound2 libfftw3-double3 libplplot17 plplot-driver-cairo libc6 libstdc++6 libgcc-s1; do
  tr ',' '\n' <<<"$depends" | awk '{print $1}' | grep -qxF "$library" || fail "Depends lacks $library: $depends"
done
[ "$(field Description | wc -l)" -ge 3 ] || fail "no long description: $(field Description)"

# Contents: these files and their folders, owned by root, with the usual modes.
expected_files="-rwxr-xr-x ./usr/bin/tonegen
-rw-r--r-- ./usr/share/doc/tonegen/changelog.gz
-rw-r--r-- ./usr/share/doc/tonegen/copyright
-rw-r--r-- ./usr/share/man/man1/tonegen.1.gz"
listing=$(dpkg-deb -c "$DEB")
[ "$(awk '$1 !~ /^d/ {print $1, $6}' <<<"$listing")" = "$expected_files" ] ||
  fail "contents differ: $listing"
awk '$2 != "root/root" || ($1 ~ /^d/ && $1 != "drwxr-xr-x")' <<<"$listing" | grep . &&
  fail "files not owned by root or folders not rwxr-xr-x"

unpacked=$WORK/unpacked
rm -rf "$unpacked"
dpkg-deb -x "$DEB" "$unpacked"
binary=$unpacked/usr/bin/tonegen
file -b "$binary" | grep -q ', stripped' || fail "binary not stripped: $(file -b "$binary")"
# Hardened as Debian's own binaries are: position-independent, relocations
# bound at start and read-only after, the stack protector and the checked
# buffer functions in use.
[ "$(readelf -h "$binary" | awk '$1 == "Type:" {print $2}')" = DYN ] ||
  fail "binary not position-independent"
grep -q GNU_RELRO <<<"$(readelf -l "$binary")" || fail "binary without read-only relocations"
grep -q 'FLAGS.*\bNOW\b' <<<"$(readelf -d "$binary")" ||
  fail "binary's relocations not bound at start"
symbols=$(readelf --dyn-syms -W "$binary")
grep -q ' __stack_chk_fail@' <<<"$symbols" || fail "binary without stack protector"
grep -qE ' __[a-z0-9]+_chk@' <<<"$symbols" || fail "binary without checked buffer functions"
man_warnings=$(man --warnings -l "$unpacked/usr/share/man/man1/tonegen.1.gz" 2>&1 >/dev/null) ||
  fail "man cannot show the man page"
[ -z "$man_warnings" ] || fail "man page warnings: $man_warnings"

# copyright: the machine-readable form, with the terms of LICENSE word for word.
copyright=$unpacked/usr/share/doc/tonegen/copyright
[ "$(head -1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  fail "copyright: not the machine-readable format"
grep -qx 'Files: \*' "$copyright" && grep -qx 'License: Expat' "$copyright" &&
  grep -qx "Copyright: $(sed -n 's/^Copyright (c) //p' "$LICENSE")" "$copyright" ||
  fail "copyright: Files, Copyright or License field"
# The package as a whole is under FFTW's license, which the program links.
sed -n '1,/^$/p' "$copyright" | grep -qx 'License: GPL-2+' &&
  sed -n '1,/^$/p' "$copyright" | grep -q 'links the FFTW library' ||
  fail "copyright: the header does not say that the program links FFTW (GPL-2+)"
cmp -s <(sed -n '/^License: Expat$/,$p' "$copyright" | tail -n +2 | sed 's/^ //; s/^\.$//') \
  <(sed -n '/^Permission is hereby granted/,$p' "$LICENSE") || fail "copyright: terms differ from LICENSE"

# changelog: Debian's parser reads it without a complaint, newest entry first.
changelog=$WORK/changelog
zcat "$unpacked/usr/share/doc/tonegen/changelog.gz" >"$changelog"
parser_errors=$(dpkg-parsechangelog -l "$changelog" --all 2>&1 >/dev/null) || fail "changelog does not parse"
[ -z "$parser_errors" ] || fail "changelog: $parser_errors"
[ "$(dpkg-parsechangelog -l "$changelog" -S Version)" = "$version" ] || fail "changelog's newest version is not $version"
awk '/^  / && length > 80 {exit 1}' "$changelog" || fail "changelog has change lines over 80 columns"

# Runs a tonegen: its --version, then a one-second recording through ALSA
# null in the current folder. run_tonegen <label> <command>...
run_tonegen() {
  local label=$1 status=0 version_text
  shift
  # Unbound default device: a binary that took --version for tone options
  # stops at once instead of playing.
  version_text=$(AMPMIX03='' timeout 20 "$@" --version 2>/dev/null) || true
  if [ "$(head -1 <<<"$version_text")" = "tonegen $version" ]; then
    :
  elif grep -q '^started\.' <<<"$version_text"; then
    echo "SKIPPED: $label: this tonegen does not know --version yet"
  else
    fail "$label: --version printed '$version_text'"
  fi
  timeout 60 "$@" /a0/r1 >run.txt 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "$label: /a0/r1 ended with status $status: $(cat run.txt)"
  [ "$(stat -c %s test.wav 2>/dev/null || echo 0)" -ge $((44 + 192000 * 8)) ] || fail "$label: no one-second test.wav"
}

mkdir -p "$WORK/run-unpacked"
(cd "$WORK/run-unpacked" && rm -f test.wav && run_tonegen "unpacked package" "$unpacked/usr/bin/tonegen")

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED: installing into a throw-away system and lintian need root"
else
  # A minimal system of the host's release, from the mirror apt uses here.
  # It is made under another name and renamed once complete, so that a base
  # an interrupted run left half-made is never used; a lock keeps two checks
  # from making it at once. A base of another release is made anew.
  root=$WORK/root
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  mkdir -p "$(dirname "$BASE")"
  exec {base_lock}>"$BASE.lock"
  flock "$base_lock"
  base_codename=$(sed -n 's/^VERSION_CODENAME=//p' "$BASE/etc/os-release" 2>/dev/null || true)
  if [ "$base_codename" != "$codename" ]; then
    mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' |
             awk -v suite="$codename" '$2 == suite {print $1; exit}')
    [ -n "$mirror" ] || { echo "FAIL: no apt source for $codename on this machine" >&2; exit 1; }
    rm -rf --one-file-system "$BASE" "$BASE.partial"
    debootstrap --variant=minbase "$codename" "$BASE.partial" "$mirror" \
      >"$WORK/debootstrap.log" 2>&1 ||
      { echo "FAIL: debootstrap: $(tail -5 "$WORK/debootstrap.log")" >&2; exit 1; }
    # Packages installed there start no services.
    printf '#!/bin/sh\nexit 101\n' >"$BASE.partial/usr/sbin/policy-rc.d"
    chmod 755 "$BASE.partial/usr/sbin/policy-rc.d"
    mv "$BASE.partial" "$BASE"
  fi
  rm -rf "$root"
  cp -a "$BASE" "$root"
  flock -u "$base_lock"
  in_root() { chroot "$root" env DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 "$@"; }
  cp "$DEB" "$root/tmp/"
  inside_deb=/tmp/$(basename "$DEB")
  in_root apt-get update -qq >"$WORK/apt.log" 2>&1 || fail "apt-get update: $(tail -5 "$WORK/apt.log")"
  before=$(in_root dpkg-query -W -f '${Package}\n' | sort)
  if in_root apt-get install -y -qq --no-install-recommends "$inside_deb" >>"$WORK/apt.log" 2>&1; then
    added=$(comm -13 <(echo "$before") <(in_root dpkg-query -W -f '${Package}\n' | sort) | tr '\n' ' ')
    echo "apt-get install ./$(basename "$DEB") added: $added"
    mkdir -p "$root/tmp/run"
    (cd "$root/tmp/run" &&
      run_tonegen "installed package" chroot "$root" sh -c 'cd /tmp/run && exec "$0" "$@"' /usr/bin/tonegen)
    cmp -s "$root/tmp/run/test.wav" "$WORK/run-unpacked/test.wav" ||
      fail "the installed program's test.wav differs from the unpacked one's"
    files=$(in_root dpkg-query -L tonegen | sort -r)
    in_root apt-get purge -y -qq tonegen >>"$WORK/apt.log" 2>&1 || fail "apt-get purge: $(tail -5 "$WORK/apt.log")"
    in_root dpkg-query -W tonegen >/dev/null 2>&1 && fail "tonegen still known to dpkg after purge"
    # Whatever the clean system had stays; nothing else of the package may.
    for path in $files; do
      [ ! -e "$root$path" ] || [ -e "$BASE$path" ] || fail "left behind after purge: $path"
    done
  else
    fail "apt-get install: $(tail -5 "$WORK/apt.log")"
  fi

  # lintian, run as an unprivileged user as it asks.
  if in_root apt-get install -y -qq --no-install-recommends lintian >>"$WORK/apt.log" 2>&1; then
    chmod 644 "$root$inside_deb"
    lintian_status=0
    chroot --userspec=nobody:nogroup "$root" env HOME=/tmp LC_ALL=C.UTF-8 \
      lintian --pedantic --display-info --display-experimental --tag-display-limit 0 --fail-on error "$inside_deb" >"$WORK/lintian.txt" 2>&1 ||
      lintian_status=$?
    echo "lintian (errors and missing hardening fail, the rest is listed):"
    sed 's/^/  /' "$WORK/lintian.txt"
    [ "$lintian_status" -eq 0 ] || fail "lintian reported errors"
    ! grep -q ' hardening-' "$WORK/lintian.txt" || fail "lintian found hardening missing"
  else
    fail "apt-get install lintian: $(tail -5 "$WORK/apt.log")"
  fi
  rm -rf "$root"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures package check(s) failed" >&2
  exit 1
fi
echo "package checks passed: $(basename "$DEB")"
