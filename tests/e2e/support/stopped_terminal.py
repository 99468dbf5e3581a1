#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Runs a command on a pseudo-terminal of its own (its controlling terminal,
with standard input, output and error on it) and stops the terminal's output
for a while as a person does: Ctrl-S (XOFF) typed at the terminal, later
Ctrl-Q (XON).

    stopped_terminal.py <raw> <pid file> <stop at s> <stop for s> <command>...

Writes every byte the terminal shows to <raw> and the command's process id to
<pid file>; prints "resumed at byte N", N being how many bytes the terminal
had shown when its output went on; exits with the command's exit status
(128 + the signal that ended it).
"""
import os
import pty
import select
import sys
import time

XOFF, XON = b"\x13", b"\x11"


def read_some(master, shown, timeout):
    """Adds what the terminal shows within timeout: how many bytes; None once
    it is closed (the command and all it started are gone)."""
    ready, _, _ = select.select([master], [], [], timeout)
    if not ready:
        return 0
    try:
        data = os.read(master, 65536)
    except OSError:  # EIO
        return None
    shown += data
    return len(data) or None


def main():
    raw, pid_file = sys.argv[1], sys.argv[2]
    stop_at, stop_for = float(sys.argv[3]), float(sys.argv[4])
    command = sys.argv[5:]
    pid, master = pty.fork()
    if pid == 0:
        try:
            os.execvp(command[0], command)
        finally:
            os._exit(127)
    with open(pid_file, "w") as out:
        out.write(f"{pid}\n")
    start = time.monotonic()
    shown = bytearray()
    keys = [(stop_at, XOFF), (stop_at + stop_for, XON)]
    while True:
        now = time.monotonic() - start
        if keys and now >= keys[0][0]:
            key = keys.pop(0)[1]
            if key == XON:
                # All the terminal showed before it goes on.
                while read_some(master, shown, 0.1):
                    pass
                print(f"resumed at byte {len(shown)}", flush=True)
            os.write(master, key)
        elif read_some(master, shown, keys[0][0] - now if keys else None) is None:
            break
    _, status = os.waitpid(pid, 0)
    with open(raw, "wb") as out:
        out.write(shown)
    code = os.waitstatus_to_exitcode(status)
    sys.exit(code if code >= 0 else 128 - code)


if __name__ == "__main__":
    main()
