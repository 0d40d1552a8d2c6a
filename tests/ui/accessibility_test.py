#!/usr/bin/env python3
"""The program `quarnel` as a screen reader meets it, read through the
accessibility tree (at-spi): the main window is a frame; every control has
its role and a name; during a run the progress bar holds the share done,
the title the percentage, START is unavailable and Cancel available; Cancel
pressed through its action stops the run, and the summary says so; an
error box and a warning box tell themselves apart. On the same session bus,
the program's entry in a dock is told the run's progress (the launcher
entry signal), and told when it is over.

Usage (through under_window_manager.sh and with_accessibility_bus.sh):
accessibility_test.py QUARNEL
"""
import os
import re
import subprocess
import sys
import tempfile
import time
import unittest

import pyatspi

from program_support import HeldFifo, wait_until

QUARNEL = None
CAPTION = "Quarnel conversion Tool for ParaView"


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


def launcher_updates(monitor_output):
    """(progress, visible) of each launcher entry update dbus-monitor saw."""
    updates = []
    for signal in monitor_output.split("signal time=")[1:]:
        if "member=Update" not in signal:
            continue
        progress = re.search(r'"progress"\s+variant\s+double ([0-9.e+-]+)', signal)
        visible = re.search(r'"progress-visible"\s+variant\s+boolean (true|false)', signal)
        updates.append((float(progress.group(1)), visible.group(1) == "true"))
    return updates


def sensitive(node):
    return node.getState().contains(pyatspi.STATE_SENSITIVE)


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


class Program:
    """`quarnel ARGS...` in `folder`, and its accessible application."""

    def __init__(self, folder, *arguments, environment=None):
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", NO_AT_BRIDGE="0", **(environment or {}))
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

    def start(self, *arguments, environment=None):
        program = Program(self.folder, *arguments, environment=environment)
        self.programs.append(program)
        return program

    def test_a_run_is_read_and_stopped_through_the_accessible_tree(self):
        self.write("done.xyz", "1 2 3\n")
        self.write("slow.vtk", "the earlier output\n")
        fifo = HeldFifo(self.path("slow.xyz"))
        monitor = subprocess.Popen(["dbus-monitor", "--session",
                                    "type='signal',interface='com.canonical.Unity.LauncherEntry'"],
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        time.sleep(0.5)  # its match in place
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
        time.sleep(0.5)
        monitor.terminate()
        updates = launcher_updates(monitor.communicate(timeout=5)[0])
        self.assertTrue(any(visible and 0 < progress < 1 for progress, visible in updates), updates)
        self.assertTrue(updates and not updates[-1][1], "the dock's progress goes with the run: %s" % updates)

    def german(self):
        """The environment of a German user, with the locale made here (the
        machine need not have it), or None where it cannot be made."""
        folder = self.path("locales")
        os.makedirs(folder)
        made = subprocess.run(["localedef", "-i", "de_DE", "-f", "UTF-8", os.path.join(folder, "de_DE.UTF-8")],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if made.returncode not in (0, 1) or not os.path.isdir(os.path.join(folder, "de_DE.UTF-8")):
            return None
        return {"LOCPATH": folder, "LC_ALL": "de_DE.UTF-8", "LANGUAGE": "de"}

    def test_error_and_warning_boxes_sound_different(self):
        self.write("warned.xyz", "1 2 3\nnot a point\n4 5 6\n")
        # A German user's box is English throughout, the system's error text
        # in it too.
        german = self.german()
        for argument, icon, lines in (("missing.xyz", "Error", "Problems"), ("warned.xyz", "Warning", "Warnings")):
            with self.subTest(box=icon):
                program = self.start(argument, environment=german)
                box = wait_until(lambda: find(program.application, "dialog", "Quarnel"))
                self.assertIsNotNone(box, "a box came up")
                self.assertIsNotNone(find(box, "image", icon), "its icon says " + icon)
                entries = find(box, "list", lines)
                self.assertIsNotNone(entries)
                if argument == "missing.xyz" and german:
                    self.assertIn("No such file or directory", entries[0].name)
                program.end()


if __name__ == "__main__":
    QUARNEL = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
