# A standard input whose read fails after data, for the golden cases of the
# cli group: a loopback TCP connection whose peer sends some bytes, waits
# until the reader has taken all of them and sleeps in a read for more, then
# resets the connection, so that the read that waits fails
# (ECONNRESET). run_reset(argv, data) runs argv with that input and gives
# (stdout, stderr, status); its standard output is a file, which a pipe
# would make wait for its reader.
import fcntl
import os
import socket
import struct
import subprocess
import tempfile
import termios
import time


def _waiting(cli, pid):
    unread = struct.unpack("i", fcntl.ioctl(cli, termios.FIONREAD, b"\0\0\0\0"))[0]
    with open("/proc/%d/stat" % pid) as f:
        state = f.read().rsplit(")", 1)[1].split()[0]
    return unread == 0 and state == "S"


def run_reset(argv, data, reset=True, cwd=None):
    srv = socket.socket()
    srv.bind(("127.0.0.1", 0))
    srv.listen(1)
    cli = socket.create_connection(srv.getsockname())
    peer, _ = srv.accept()
    srv.close()
    with tempfile.TemporaryFile() as out:
        p = subprocess.Popen(argv, stdin=cli, stdout=out, stderr=subprocess.PIPE, cwd=cwd)
        peer.sendall(data)
        t0 = time.time()
        while not _waiting(cli, p.pid) and time.time() - t0 < 300:
            time.sleep(0.01)
        time.sleep(0.03)
        if reset:
            peer.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        peer.close()
        cli.close()
        _, err = p.communicate(timeout=300)
        out.seek(0)
        return out.read(), err, p.returncode


def run_file(argv, data, cwd=None):
    """argv with a regular file holding data as standard input."""
    with tempfile.TemporaryFile() as f:
        f.write(data)
        f.seek(0)
        p = subprocess.run(argv, stdin=f, capture_output=True, cwd=cwd)
        return p.stdout, p.stderr, p.returncode
