"""What the window tests that drive the program in its own process share:
waiting for a condition, and a FIFO input that keeps a run going for as
long as a test wants (the run waits in a read, or with no writer yet in the
open, exactly as it does on a slow share or a pipe from another program)."""
import os
import threading
import time


def wait_until(condition, seconds=10.0, step=0.05):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(step)
    return condition()



class HeldFifo:
    """A FIFO whose writer sends one point line and then stays silent until
    released; with `open_writer=False` no writer comes at all."""

    def __init__(self, path, open_writer=True):
        self.path = path
        os.mkfifo(path)
        self.release = threading.Event()
        self.thread = None
        if open_writer:
            self.thread = threading.Thread(target=self._write, daemon=True)
            self.thread.start()

    def _write(self):
        try:
            with open(self.path, "w") as fifo:
                fifo.write("1 2 3\n")
                fifo.flush()
                self.release.wait()
                fifo.write("4 5 6\n")
        except OSError:
            pass  # the reader went away

    def finish(self):
        self.release.set()
        if self.thread:
            self.thread.join(5)
