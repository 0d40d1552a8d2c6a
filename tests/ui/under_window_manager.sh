#!/usr/bin/env bash
# Runs a test program on its own virtual X server (1024 x 768) under the
# openbox window manager, so that windows get real frames and placement.
# Usage: under_window_manager.sh PROGRAM [ARGUMENTS...]
set -eEuo pipefail
# A step that fails under set -e names itself, its line and its status, so
# that the run never ends silently.
trap 'status=$?; echo "$(basename "$0"): line $LINENO: \"$BASH_COMMAND\" failed with status $status" >&2' ERR
program=$1
shift
for tool in Xvfb openbox xprop; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done

work=$(mktemp -d)
server=""
manager=""
cleanup() {
  [ -n "$manager" ] && kill "$manager" 2>/dev/null || true
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Starts the X server and openbox on it; false, with what went wrong said,
# when either does not come up.
start_desktop() {
  rm -f "$work/display"
  # -displayfd: the server picks a free display and writes its number.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" </dev/null >"$work/xvfb.log" 2>&1 &
  server=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; return 1; }
  export DISPLAY=":$(head -n1 "$work/display")"

  HOME=$work openbox --sm-disable </dev/null >"$work/openbox.log" 2>&1 &
  manager=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
    sleep 0.1
  done
  echo "openbox did not start on $DISPLAY:" >&2
  cat "$work/openbox.log" >&2
  return 1
}

# Now and then, with other X servers starting at the same moment, openbox
# cannot open the display just made: the desktop is made afresh, three
# times at most, each failure told.
started=false
for attempt in 1 2 3; do
  if start_desktop; then started=true; break; fi
  kill "$manager" "$server" 2>/dev/null || true
  wait 2>/dev/null || true
  manager="" server=""
  echo "(attempt $attempt of 3)" >&2
done
$started || exit 1

unset WAYLAND_DISPLAY
# Within CTest's own limit, so that the server and the window manager are
# always cleaned up here.
QT_QPA_PLATFORM=xcb timeout 150 "$program" "$@" </dev/null
