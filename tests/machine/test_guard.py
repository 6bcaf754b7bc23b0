#!/usr/bin/env python3
# usage: test_guard.py TEST_PID [PORT]
# What a machine test started ends with it, however the test ends: an early
# failure, a signal, or the test killed. The guard makes the test's folder
# (in TMPDIR), holds PORT on 127.0.0.1 when given one, prints
# "<folder> <guard pid>" and stays in the background until the test's
# process has ended or the guard gets TERM, INT or HUP. Then it ends each
# process group whose id the test wrote as a line of <folder>/groups (TERM
# to all, then KILL to a group still running 10 s later) and removes the
# folder.
import os
import select
import shutil
import signal
import socket
import sys
import tempfile
import time


def running(group):
    """Whether a process of the group runs (one that has ended but is not
    yet waited for counts as ended)."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if fields[0] != "Z" and int(fields[2]) == group:
            return True
    return False


def still_running(groups, seconds):
    """The groups of which a process still runs after at most seconds."""
    deadline = time.monotonic() + seconds
    while True:
        left = [group for group in groups if running(group)]
        if not left or time.monotonic() > deadline:
            return left
        time.sleep(0.1)


def end_groups(groups):
    """TERM to every group at once, then KILL to those still running 10 s
    later: 20 s at most however many groups the test named, which the
    test's time limit leaves it."""
    for ending in (signal.SIGTERM, signal.SIGKILL):
        for group in groups:
            try:
                os.killpg(group, ending)
            except ProcessLookupError:
                pass
        groups = still_running(groups, 10)
        if not groups:
            return


def main():
    test = int(sys.argv[1])
    # Opened first: a test that has already ended leaves nothing to make.
    try:
        watched = os.pidfd_open(test)
    except ProcessLookupError:
        sys.exit(1)
    folder = tempfile.mkdtemp()
    try:
        listener = socket.create_server(("127.0.0.1", int(sys.argv[2]))) if len(sys.argv) > 2 else None
    except OSError as refusal:
        shutil.rmtree(folder)
        sys.exit(f"test_guard: port {sys.argv[2]} could not be taken: {refusal}")
    # Held back until the guard waits for them: one that came sooner would
    # end it with the folder left.
    endings = {signal.SIGTERM, signal.SIGINT, signal.SIGHUP}
    signal.pthread_sigmask(signal.SIG_BLOCK, endings)
    # The test reads the line to its end: the guard goes on in a child of
    # its own session, whose output holds no pipe of the test's reader.
    guard = os.fork()
    if guard:
        # A test gone meanwhile reads nothing; the guard sees it gone.
        try:
            print(folder, guard, flush=True)
        except BrokenPipeError:
            pass
        os._exit(0)
    os.setsid()
    quiet = os.open(os.devnull, os.O_RDWR)
    for stream in (0, 1, 2):
        os.dup2(quiet, stream)
    wakeup_read, wakeup_write = os.pipe()
    os.set_blocking(wakeup_write, False)
    signal.set_wakeup_fd(wakeup_write)
    for ending in endings:
        signal.signal(ending, lambda *_: None)
    signal.pthread_sigmask(signal.SIG_UNBLOCK, endings)
    select.select([watched, wakeup_read], [], [])
    try:
        with open(os.path.join(folder, "groups")) as groups:
            end_groups([int(line) for line in groups if line.strip()])
    except FileNotFoundError:
        pass
    if listener:
        listener.close()
    shutil.rmtree(folder, ignore_errors=True)


main()
