"""Starts a private Xvfb display for one test. Xvfb picks a free display number itself
(-displayfd) and writes it once it accepts connections, so tests running at the same time
never race for a number and nobody polls for the socket.

The server runs with -noreset. By default it resets itself each time its last client
goes away, and a client that connects during that reset is turned away ("Can't open
display"). A test whose programs come and go, each xdotool run included, would now and
then lose a key or a click to that, more often the busier the machine."""

import os
import select
import subprocess


def start_xvfb(screen="1024x768x24", timeout=20):
    """Returns (process, display number); raises RuntimeError when Xvfb does not come up."""
    read_end, write_end = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen,
                             "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    text = b""
    try:
        while not text.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], timeout)
            chunk = os.read(read_end, 64) if ready else b""
            if not chunk:
                proc.kill()
                proc.wait()
                raise RuntimeError("Xvfb did not start")
            text += chunk
    finally:
        os.close(read_end)
    return proc, int(text.strip())
