#!/usr/bin/env python3
"""The program `quarnel` as users meet it: its own process on an X server
with a window manager, driven by real X input (xdotool) and watched through
the X protocol (python3-xlib), as the window manager sees it.

A run is kept going for as long as a test wants by a FIFO input whose writer
the test holds: the run waits in a read (or, with no writer yet, in the open)
exactly as it does on a slow share or a pipe from another program.

Usage (through under_window_manager.sh): window_manager_input.py QUARNEL
"""
import os
import subprocess
import sys
import tempfile
import time
import unittest

from Xlib import X, display, protocol

from program_support import HeldFifo, wait_until

QUARNEL = None
START_CENTRE = (88, 344)      # in the window, from its design
NORMIEREN_CENTRE = (56, 308)  # its box
NORMIEREN_INSIDE = (51, 304, 9, 9)  # inside the box, where its tick is drawn


def xdotool(*arguments):
    subprocess.run(["xdotool", *map(str, arguments)], check=True)


class Program:
    """`quarnel ARGS...` in `folder`, and its main window once mapped."""

    def __init__(self, folder, *arguments, environment=None):
        env = dict(os.environ)
        env.update(environment or {})
        self.x = display.Display()
        self.root = self.x.screen().root
        self.process = subprocess.Popen([QUARNEL, *arguments], cwd=folder, env=env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT)
        self.window = wait_until(lambda: self.find_window("Quarnel"), 15)
        assert self.window, "the main window came up"
        wait_until(lambda: self.window.get_attributes().map_state == X.IsViewable)

    def windows(self):
        """The top-level client windows of the program, by the PID they give."""
        pid_atom = self.x.intern_atom("_NET_WM_PID")
        found = []
        stack = [self.root]
        while stack:
            window = stack.pop()
            try:
                children = window.query_tree().children
            except Exception:
                continue
            for child in children:
                try:
                    pid = child.get_full_property(pid_atom, X.AnyPropertyType)
                except Exception:
                    pid = None
                if pid and pid.value and pid.value[0] == self.process.pid:
                    found.append(child)
                else:
                    stack.append(child)
        return found

    def find_window(self, title):
        """The program's first window whose title holds `title`."""
        found = self.find_windows(title)
        return found[0] if found else None

    def find_windows(self, title):
        """The program's windows whose titles hold `title`."""
        found = []
        for window in self.windows():
            try:
                name = window.get_full_property(self.x.intern_atom("_NET_WM_NAME"), X.AnyPropertyType)
            except Exception:
                continue
            text = name.value.decode(errors="replace") if name and isinstance(name.value, bytes) else ""
            if title in text:  # a run puts its percentage before the caption
                found.append(window)
        return found

    def viewable_windows(self):
        result = []
        for window in self.windows():
            try:
                if window.get_attributes().map_state == X.IsViewable:
                    result.append(window)
            except Exception:
                pass
        return result

    def answers_ping(self, seconds=2.0):
        """Sends the window manager's _NET_WM_PING and waits for the pong
        that the window sends back to the root window."""
        ping = self.x.intern_atom("_NET_WM_PING")
        protocols = self.x.intern_atom("WM_PROTOCOLS")
        self.root.change_attributes(event_mask=X.StructureNotifyMask)
        stamp = int(time.monotonic() * 1000) & 0xFFFFFFFF
        event = protocol.event.ClientMessage(window=self.window, client_type=protocols,
                                             data=(32, [ping, stamp, self.window.id, 0, 0]))
        self.window.send_event(event, event_mask=X.NoEventMask)
        self.x.flush()
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            while self.x.pending_events():
                got = self.x.next_event()
                if (got.type == X.ClientMessage and got.client_type == protocols
                        and got.data[1][0] == ping and got.data[1][1] == stamp):
                    return True
            time.sleep(0.02)
        return False

    def frame_rectangle(self):
        """The outer rectangle of the window with the window manager's frame,
        on the screen, in the screen's pixels."""
        window = self.window
        while True:
            parent = window.query_tree().parent
            if parent.id == self.root.id:
                break
            window = parent
        geometry = window.get_geometry()
        return geometry.x, geometry.y, geometry.width, geometry.height

    def click(self, x, y):
        xdotool("mousemove", "--window", self.window.id, x, y)
        xdotool("click", "1")

    def picture(self, left, top, width, height):
        """The pixels of a rectangle of the window, as it is on the screen."""
        return self.window.get_image(left, top, width, height, X.ZPixmap, 0xFFFFFFFF).data

    def ticked(self):
        """Whether Normieren shows its tick: dark pixels inside its box
        (with the pointer elsewhere, so that no hover colour counts)."""
        xdotool("mousemove", "0", "0")
        time.sleep(0.3)
        pixels = self.picture(*NORMIEREN_INSIDE)
        return any(max(pixels[i:i + 3]) < 0x80 for i in range(0, len(pixels), 4))

    def close_with_alt_f4(self):
        xdotool("windowactivate", "--sync", self.window.id)
        xdotool("key", "--clearmodifiers", "alt+F4")

    def answer_stop(self):
        """Answers the question a close during a run asks with its default
        button, "Stop and close"."""
        boxes = wait_until(lambda: [w for w in self.find_windows("Quarnel") if w.id != self.window.id], 10)
        assert boxes, "a close during a run asks first"
        xdotool("windowactivate", "--sync", boxes[0].id)
        xdotool("key", "Return")

    def end(self, seconds=10):
        try:
            return self.process.wait(seconds)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            return None

    def output(self):
        return self.process.stdout.read().decode(errors="replace") if self.process.stdout else ""


class WindowUnderWindowManager(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.programs = []

    def tearDown(self):
        for program in self.programs:
            if program.process.poll() is None:
                program.process.kill()
                program.process.wait()
            program.process.stdout.close()
            program.x.close()
        subprocess.run(["rm", "-rf", self.folder])

    def path(self, name):
        return os.path.join(self.folder, name)

    def write(self, name, text):
        with open(self.path(name), "w") as f:
            f.write(text)

    def start(self, *arguments, **keywords):
        program = Program(self.folder, *arguments, **keywords)
        self.programs.append(program)
        return program

    def test_window_answers_the_window_manager_and_drops_clicks_during_a_run(self):
        fifo = HeldFifo(self.path("slow.xyz"))
        program = self.start("slow.xyz")
        self.assertTrue(program.answers_ping(), "a run must not make the window look hung")
        program.click(*START_CENTRE)
        program.click(*NORMIEREN_CENTRE)
        self.assertTrue(program.answers_ping(), "still answering after the clicks")
        self.assertTrue(os.path.exists(self.path("slow.xyz")))
        fifo.finish()
        self.assertTrue(wait_until(lambda: os.path.exists(self.path("slow.vtk"))), "the run ended")
        time.sleep(1.0)  # time for replayed input, if any, to show
        self.assertEqual(len(program.viewable_windows()), 1,
                         "a click on START during the run opened no dialog afterwards")
        self.assertFalse(program.ticked(), "Normieren kept its state")
        program.click(*NORMIEREN_CENTRE)
        self.assertTrue(wait_until(program.ticked, 3), "a click after the run ticks it")
        with open(self.path("slow.vtk")) as f:
            self.assertIn("POINTS 2 float", f.read())
        program.close_with_alt_f4()
        self.assertEqual(program.end(), 0)

    def test_alt_f4_during_a_run_stops_it_and_keeps_what_was_there(self):
        for open_writer in (True, False):
            with self.subTest(writer="silent" if open_writer else "none"):
                subprocess.run(["rm", "-rf", self.folder])
                os.mkdir(self.folder)
                self.write("done.xyz", "1 2 3\n")
                self.write("slow.vtk", "the earlier output\n")
                fifo = HeldFifo(self.path("slow.xyz"), open_writer)
                # The run goes from the last file to the first: done.xyz is
                # converted before the run waits on slow.xyz.
                program = self.start("slow.xyz", "done.xyz")
                self.assertTrue(wait_until(lambda: os.path.exists(self.path("done.vtk"))))
                time.sleep(0.3)
                program.close_with_alt_f4()
                program.answer_stop()
                code = program.end()
                fifo.finish()
                self.assertEqual(code, 0, "the program ended at once: " + program.output())
                self.assertEqual(sorted(os.listdir(self.folder)),
                                 ["done.vtk", "done.xyz", "slow.vtk", "slow.xyz"])
                with open(self.path("slow.vtk")) as f:
                    self.assertEqual(f.read(), "the earlier output\n")

    def test_start_opens_the_desktops_dialog_through_the_gtk_theme(self):
        # Every .xyz file of a folder, one of them named in Latin-1 (not
        # UTF-8), chosen in the GTK dialog; the .txt file is not offered.
        names = [b"a.xyz", b"b.xyz", b"H\xf6he.xyz", b"tile10.xyz"]
        os.mkdir(self.path("pts"))
        for name in names + [b"notes.txt"]:
            with open(os.path.join(os.fsencode(self.path("pts")), name), "w") as f:
                f.write("1 2 3\n4 5 6\n")
        program = self.start(environment={"QT_QPA_PLATFORMTHEME": "gtk3", "GDK_BACKEND": "x11",
                                          "NO_AT_BRIDGE": "1"})
        xdotool("windowactivate", "--sync", program.window.id)
        xdotool("key", "--window", program.window.id, "Return")
        dialog = wait_until(lambda: [w for w in program.viewable_windows() if w.id != program.window.id], 15)
        self.assertTrue(dialog, "a dialog opened on START")
        dialog = dialog[0]
        role = dialog.get_full_property(program.x.intern_atom("_OB_APP_ROLE"), X.AnyPropertyType)
        self.assertEqual(role.value if role else None, b"GtkFileChooserDialog", "the GTK dialog, not ours")
        xdotool("windowactivate", "--sync", dialog.id)
        xdotool("key", "--clearmodifiers", "ctrl+l")
        time.sleep(0.3)
        xdotool("type", "--delay", "20", self.path("pts") + "/")
        time.sleep(0.5)
        xdotool("key", "Return")  # into the folder
        time.sleep(1.0)
        xdotool("key", "--clearmodifiers", "ctrl+a")
        time.sleep(0.5)
        xdotool("key", "Return")
        # The GTK dialog does not offer the Latin-1 name: a box says so, and
        # its default button opens our dialog in the folder, where all are
        # selected from the listing.
        boxes = wait_until(lambda: [w for w in program.find_windows("Quarnel") if w.id != program.window.id], 10)
        self.assertTrue(boxes, "a box named the file the GTK dialog left out")
        box = boxes[0]
        xdotool("windowactivate", "--sync", box.id)
        xdotool("key", "Return")
        ours = wait_until(lambda: program.find_window("Open"), 10)
        self.assertTrue(ours, "our dialog opened")
        xdotool("windowactivate", "--sync", ours.id)
        xdotool("key", "--clearmodifiers", "shift+Tab")
        xdotool("key", "--clearmodifiers", "ctrl+a")
        xdotool("key", "Return")
        folder = os.fsencode(self.path("pts"))
        expected = sorted(names + [b"notes.txt"] + [n[:-4] + b".vtk" for n in names])
        self.assertTrue(wait_until(lambda: sorted(os.listdir(folder)) == expected, 15),
                        "every file chosen in the GTK dialog was converted: %s" % sorted(os.listdir(folder)))
        with open(os.path.join(folder, b"H\xf6he.vtk")) as f:
            self.assertIn("POINTS 2 float", f.read())
        program.close_with_alt_f4()
        self.assertEqual(program.end(), 0)

    def test_window_opens_inside_the_screen_at_any_scale(self):
        # 1024 x 768 at twice the size is a screen of 512 x 384 for the
        # window, smaller than its design: it opens smaller, inside it.
        screen = display.Display().screen()
        width, height = screen.width_in_pixels, screen.height_in_pixels
        for scale in ("1.5", "2"):
            with self.subTest(scale=scale):
                program = self.start(environment={"QT_SCALE_FACTOR": scale})
                time.sleep(1.0)  # the window manager's frame, and the move after it
                x, y, w, h = program.frame_rectangle()
                self.assertTrue(0 <= x and 0 <= y and x + w <= width and y + h <= height,
                                "frame %dx%d at %d,%d on a %dx%d screen" % (w, h, x, y, width, height))
                program.close_with_alt_f4()
                self.assertEqual(program.end(), 0)


if __name__ == "__main__":
    QUARNEL = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
