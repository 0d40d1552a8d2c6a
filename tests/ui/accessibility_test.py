#!/usr/bin/env python3
"""The program `quarnel` as a screen reader meets it, read through the
accessibility tree (at-spi): the main window is a frame; every control has
its role and a name; during a run the progress bar holds the share done,
the title the percentage, START is unavailable and Cancel available; Cancel
pressed through its action stops the run, and the summary says so; an
error box and a warning box tell themselves apart.

Usage (through under_window_manager.sh and with_accessibility_bus.sh):
accessibility_test.py QUARNEL
"""
import os
import re
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import pyatspi

QUARNEL = None
CAPTION = "Quarnel conversion Tool for ParaView"


def wait_until(condition, seconds=15.0, step=0.1):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(step)
    return condition()


def nodes(root):
    """Every accessible under `root`, depth first."""
    stack = [root]
    while stack:
        node = stack.pop()
        if node is None:
            continue
        yield node
        try:
            stack.extend(reversed([child for child in node]))
        except Exception:
            pass


def find(root, role, name=None):
    for node in nodes(root):
        try:
            if node.getRoleName() == role and (name is None or node.name == name):
                return node
        except Exception:
            pass
    return None


def sensitive(node):
    return node.getState().contains(pyatspi.STATE_SENSITIVE)


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


class Program:
    """`quarnel ARGS...` in `folder`, and its accessible application."""

    def __init__(self, folder, *arguments):
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", NO_AT_BRIDGE="0")
        self.process = subprocess.Popen([QUARNEL, *arguments], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.application = wait_until(self._application)
        assert self.application, "the program's accessible tree came up"

    def _application(self):
        for application in pyatspi.Registry.getDesktop(0):
            try:
                if application is not None and application.get_process_id() == self.process.pid:
                    return application
            except Exception:
                pass
        return None

    def window(self):
        return wait_until(lambda: find(self.application, "frame"))

    def end(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()


class HeldFifo:
    """A FIFO whose writer sends one point line and stays silent until the
    reader goes."""

    def __init__(self, path):
        os.mkfifo(path)
        self.release = threading.Event()
        self.thread = threading.Thread(target=self._write, args=(path,), daemon=True)
        self.thread.start()

    def _write(self, path):
        try:
            with open(path, "w") as fifo:
                fifo.write("1 2 3\n")
                fifo.flush()
                self.release.wait(60)
        except OSError:
            pass

    def finish(self):
        self.release.set()
        self.thread.join(5)


class AccessibleWindow(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.programs = []

    def tearDown(self):
        for program in self.programs:
            program.end()
        subprocess.run(["rm", "-rf", self.folder])

    def path(self, name):
        return os.path.join(self.folder, name)

    def write(self, name, text):
        with open(self.path(name), "w") as f:
            f.write(text)

    def start(self, *arguments):
        program = Program(self.folder, *arguments)
        self.programs.append(program)
        return program

    def test_a_run_is_read_and_stopped_through_the_accessible_tree(self):
        self.write("done.xyz", "1 2 3\n")
        self.write("slow.vtk", "the earlier output\n")
        fifo = HeldFifo(self.path("slow.xyz"))
        # The run goes from the last file to the first: done.xyz is
        # converted, then the run waits on slow.xyz.
        program = self.start("slow.xyz", "done.xyz")
        window = program.window()
        self.assertIsNotNone(window, "the main window is a frame, not a filler")
        expected = [("image", "Quarnel: points on a hill"), ("label", "free software"), ("push button", "START"),
                    ("check box", "Normieren"), ("list", "Files waiting"), ("push button", "Cancel"),
                    ("progress bar", "Progress"), ("text", "Summary of the last run")]
        for role, name in expected:
            with self.subTest(role=role, name=name):
                self.assertIsNotNone(find(window, role, name))

        start, cancel = find(window, "push button", "START"), find(window, "push button", "Cancel")
        progress = find(window, "progress bar", "Progress")
        self.assertTrue(wait_until(lambda: not sensitive(start) and sensitive(cancel)), "a run is going")
        self.assertTrue(wait_until(lambda: progress.queryValue().currentValue > 0),
                        "done.xyz counts in the share done")
        self.assertRegex(window.name, r"^\d+% . " + CAPTION + "$")
        self.assertEqual(find(window, "list", "Files waiting").childCount, 1, "slow.xyz still waits")

        action = cancel.queryAction()
        action.doAction([action.getName(i) for i in range(action.nActions)].index("Press"))
        summary = find(window, "text", "Summary of the last run")
        self.assertTrue(wait_until(lambda: sensitive(start) and not sensitive(cancel)), "the run stopped")
        fifo.finish()
        lines = text_of(summary).split("\n")
        self.assertEqual(lines[0], "Stopped: 1 of 2 files converted before the stop.")
        self.assertTrue(lines[1].startswith(self.path("slow.xyz") + ": interrupted; "), lines[1])
        self.assertEqual(window.name, CAPTION)
        with open(self.path("slow.vtk")) as f:
            self.assertEqual(f.read(), "the earlier output\n")

    def test_error_and_warning_boxes_sound_different(self):
        self.write("warned.xyz", "1 2 3\nnot a point\n4 5 6\n")
        for argument, icon, lines in (("missing.xyz", "Error", "Problems"), ("warned.xyz", "Warning", "Warnings")):
            with self.subTest(box=icon):
                program = self.start(argument)
                box = wait_until(lambda: find(program.application, "dialog", "Quarnel"))
                self.assertIsNotNone(box, "a box came up")
                self.assertIsNotNone(find(box, "image", icon), "its icon says " + icon)
                self.assertIsNotNone(find(box, "list", lines))
                program.end()


if __name__ == "__main__":
    QUARNEL = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
