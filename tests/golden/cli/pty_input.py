# A standard input that is a terminal, for the golden cases of the cli group:
# run_typed(argv, raw, steps) runs argv with a pseudo-terminal as standard
# input (in raw mode, or in line mode without echo) and standard output a
# pipe; it types each step, waits until the run has read all of it and waits
# for more, and takes what the run has printed by then. At the end the
# terminal goes back to line mode and a line end and an end of file are
# typed, or (hang_up) the terminal is closed, which fails the run's next
# read. Gives (what each step printed, what came after, stderr, status, None
# for a run stopped because it had not ended 300 s after its input). Each
# wait is for an event; the bounds only end a run that hangs.
import fcntl
import os
import pty
import select
import struct
import subprocess
import termios
import time
import tty


def _waiting(fd, pid):
    unread = struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]
    with open("/proc/%d/stat" % pid) as f:
        state = f.read().rsplit(")", 1)[1].split()[0]
    return unread == 0 and state == "S"


def _available(fd):
    out = b""
    while select.select([fd], [], [], 0)[0]:
        chunk = os.read(fd, 65536)
        if not chunk:
            break
        out += chunk
    return out


def run_typed(argv, raw, steps, hang_up=False):
    master, slave = pty.openpty()
    attrs = termios.tcgetattr(slave)
    if raw:
        tty.setraw(slave)
    else:
        attrs[3] &= ~termios.ECHO
        termios.tcsetattr(slave, termios.TCSANOW, attrs)
    r, w = os.pipe()
    p = subprocess.Popen(argv, stdin=slave, stdout=w, stderr=subprocess.PIPE)
    os.close(w)
    shown = []
    for typed in steps:
        os.write(master, typed)
        time.sleep(0.02)
        t0 = time.time()
        while not _waiting(slave, p.pid) and time.time() - t0 < 300:
            time.sleep(0.01)
        time.sleep(0.05)
        shown.append(_available(r))
    if hang_up:
        os.close(slave)
        os.close(master)
    else:
        attrs = termios.tcgetattr(slave)
        attrs[3] |= termios.ICANON
        termios.tcsetattr(slave, termios.TCSANOW, attrs)
        os.write(master, b"\n\x04")
    # A run that has not ended 300 s after the end of its input is stopped:
    # its status is then None.
    rest = b""
    deadline = time.time() + 300
    while time.time() < deadline:
        if select.select([r], [], [], 0.1)[0]:
            chunk = os.read(r, 65536)
            if not chunk:
                break
            rest += chunk
    status = None
    try:
        status = p.wait(timeout=max(0, deadline - time.time()))
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()
    rest += _available(r)
    err = p.stderr.read()
    os.close(r)
    if not hang_up:
        os.close(slave)
        os.close(master)
    return shown, rest, err, status
