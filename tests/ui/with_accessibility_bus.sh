#!/usr/bin/env bash
# Runs a program with a session bus and the accessibility bus of its own,
# as a desktop has them, so that a test can read a window's accessible
# tree (at-spi) as a screen reader does.
# Usage: with_accessibility_bus.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || { echo "at-spi2-core is missing: run scripts/install-deps.sh" >&2; exit 1; }
command -v dbus-run-session >/dev/null || { echo "dbus is missing: run scripts/install-deps.sh" >&2; exit 1; }
exec dbus-run-session -- bash -c '
  "$0" --launch-immediately >/dev/null 2>&1 &
  launcher=$!
  trap "kill $launcher 2>/dev/null || true" EXIT
  "$@"' "$launcher" "$@"
