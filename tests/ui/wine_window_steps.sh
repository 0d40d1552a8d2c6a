#!/usr/bin/env bash
# The steps of wine_window_test.sh on the X server it set up: the window is
# started in wine and used with xdotool; the outputs land beside the inputs
# in WORK/plain and WORK/normalized.
# Usage: wine_window_steps.sh QUARNEL_EXE WORK
set -eEuo pipefail
# A step that fails under set -e names itself, its line and its status, so
# that the run never ends silently.
trap 'status=$?; echo "$(basename "$0"): line $LINENO: \"$BASH_COMMAND\" failed with status $status" >&2' ERR
exe=$1
work=$2
shots=${QUARNEL_SCREENSHOTS:-}

fail() {
  echo "wine window test: $*" >&2
  # What the screen showed, for the failure's reader.
  [ -n "$shots" ] && import -window root "$shots/failure.png" 2>/dev/null
  exit 1
}

# The one visible X window whose title is exactly $1, waited for.
window_named() {
  local id=""
  for _ in $(seq 150); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}

gone() {
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.2
  done
  return 1
}

# Clicks the middle of a control of the window, given at its design place
# in the client area (wine's X window is the client area; the frame is
# openbox's).
click() {
  xdotool mousemove --window "$window" $(($1 + $3 / 2)) $(($2 + $4 / 2)) click 1
}

# The open dialog, waited for and active; its picture taken once.
open_dialog() {
  dialog=$(window_named Open) || fail "START opened no dialog"
  xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
  sleep 1
  if [ -n "$shots" ] && [ ! -f "$shots/windows-open-dialog.png" ]; then
    import -frame -window "$dialog" "$shots/windows-open-dialog.png"
  fi
}

# Types into the dialog's name box and confirms.
type_name() {
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 30 -- "$1"
  xdotool key --clearmodifiers Return
  sleep 1
}

confirmed() {
  gone Open || fail "the open dialog stayed open"
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
}

# Wine's dialog lists the folder's files from this place in its client
# area, one row every 17 pixels.
readonly listing_x=180 listing_y=47 listing_row=17

# Selects rows FIRST to LAST of the listing with the mouse (a click, then
# Shift and a click) and presses Return.
select_rows() {
  xdotool mousemove --window "$dialog" $listing_x $((listing_y + $1 * listing_row)) click 1
  sleep 0.3
  xdotool keydown shift mousemove --window "$dialog" $listing_x $((listing_y + $2 * listing_row)) click 1 keyup shift
  sleep 0.5
  xdotool key --clearmodifiers Return
  sleep 1
}

# Waits until every named output is in place (outputs appear whole).
outputs() {
  for _ in $(seq 150); do
    local all=1
    for f in "$@"; do [ -f "$f" ] || all=0; done
    [ $all -eq 1 ] && return 0
    sleep 0.2
  done
  fail "outputs missing: $*"
}

# START on WORK/long/big1.xyz, returning once the run has begun (its
# hidden files are there), so that what follows meets the run and not the
# moment before it.
start_long_run() {
  click 48 328 81 33
  open_dialog
  type_name "$(winepath -w "$work/long")\\big1.xyz"
  confirmed
  for _ in $(seq 100); do
    compgen -G "$work/long/.quarnel-*" >/dev/null && break
    sleep 0.1
  done
}

# The icon of a box, by the colours at its place: the warning sign is
# yellow to orange, the error sign red and white.
icon_of() {
  import -window "$1" "$work/box.png"
  convert "$work/box.png" -crop 32x32+11+11 +repage -scale '1x1!' \
    -format '%[fx:(g - b) > 0.1 ? 1 : 0]' info: | sed 's/1/warning/; s/0/error/'
}

# Closes the window as its close button does (Alt+F4); the program must
# end, with 0. $1 says when, for the failure's message; during a run the
# window asks first, and Return answers with its default, to stop.
close_window() {
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers alt+F4
  if [ "$1" = "during a run" ]; then
    question=$(window_named Quarnel) || fail "a close during a run asked nothing"
    xdotool windowactivate --sync "$question" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers Return
  fi
  for _ in $(seq 150); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.2
  done
  kill -0 "$program" 2>/dev/null && fail "the program did not end when its window was closed $1"
  wait "$program" || fail "the program ended with $? when its window was closed $1"
}

wine "$exe" >"$work/wine.log" 2>&1 &
program=$!
window=$(window_named "Quarnel conversion Tool for ParaView") || fail "the window did not come up"
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
sleep 1
if [ -n "$shots" ]; then
  import -frame -window "$window" "$shots/windows-window.png"
fi

# The design's colours and places in the client area: the window's grey
# (also behind Normieren), the list's white from 184,16 to 440,360, the
# picture from 16,16.
import -window "$window" "$work/window.png"
while read -r x y want what; do
  got=$(convert "$work/window.png" -format "%[hex:u.p{$x,$y}]" info:)
  if [ "${want#!}" != "$want" ]; then
    [ "$got" != "${want#!}" ] || fail "$what at $x,$y is #$got"
  else
    [ "$got" = "$want" ] || fail "$what at $x,$y is #$got, not #$want"
  fi
done <<'PIXELS'
5 5 E5E5E5 the window's colour
120 305 E5E5E5 Normieren's colour
184 16 FFFFFF the list's top left corner
440 360 FFFFFF the list's bottom right corner
183 16 E5E5E5 the window left of the list
184 15 E5E5E5 the window above the list
441 360 E5E5E5 the window right of the list
440 361 E5E5E5 the window below the list
16 16 !E5E5E5 the picture's corner
15 15 E5E5E5 the window beside the picture
PIXELS

# START has the focus when the window opens: Return presses it; Escape
# cancels the dialog.
xdotool key --clearmodifiers Return
open_dialog
xdotool key --clearmodifiers Escape
confirmed

# START (48,328 81x33): two files chosen with the mouse in the listing,
# one of them named outside ASCII, plain.
click 48 328 81 33
open_dialog
type_name "$(winepath -w "$work/plain")"
select_rows 0 1
confirmed
outputs "$work/plain/a.vtk" "$work/plain/Höhe ü.vtk"
sleep 1
xdotool search --onlyvisible --name '^Quarnel$' >/dev/null 2>&1 && fail "a box came up for clean files"

# Normieren (48,296 81x25) ticked, then START: two names typed.
click 48 296 81 25
click 48 328 81 33
open_dialog
type_name "$(winepath -w "$work/normalized")"
type_name '"a.xyz" "b.xyz"'
confirmed
outputs "$work/normalized/a.vtk" "$work/normalized/b.vtk"

# A name that does not exist is taken; the run reports it in the box
# captioned "Quarnel", with the error icon. A file with a skipped line
# alone gets the box with the warning icon.
for case in "missing.xyz error" "warned.xyz warning"; do
  set -- $case
  click 48 328 81 33
  open_dialog
  type_name "$(winepath -w "$work/warned")\\$1"
  confirmed
  box=$(window_named Quarnel) || fail "no box captioned Quarnel for $1"
  sleep 0.5
  [ "$(icon_of "$box")" = "$2" ] || fail "the box for $1 has no $2 icon"
  xdotool windowactivate --sync "$box" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers Return
  gone Quarnel || fail "the box did not close"
done

# Clicks during a run are dropped: Normieren (ticked above) keeps its
# state, and the click on START opens no dialog once the run is over.
box_before=$(import -window "$window" -crop 16x16+47+300 +repage png:- | md5sum)
start_long_run
click 48 296 81 25
click 48 328 81 33
outputs "$work/long/big1.vtk"
sleep 2
xdotool search --onlyvisible --name '^Open$' >/dev/null 2>&1 && fail "a click on START during the run was carried out"
box_after=$(import -window "$window" -crop 16x16+47+300 +repage png:- | md5sum)
[ "$box_before" = "$box_after" ] || fail "a click on Normieren during the run changed it"

# Escape during a run stops it at its next line: the output written before
# stays as it was, the window stays, and its title, which showed the share
# done, is the caption again.
before=$(md5sum <"$work/long/big1.vtk")
start_long_run
title=""
for _ in $(seq 50); do
  title=$(xdotool getwindowname "$window")
  [[ "$title" =~ ^[0-9]+% ]] && break
  sleep 0.1
done
[[ "$title" =~ ^[0-9]+% ]] || fail "the title shows no percentage during a run: $title"
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
xdotool key --clearmodifiers Escape
for _ in $(seq 100); do
  [ "$(xdotool getwindowname "$window")" = "Quarnel conversion Tool for ParaView" ] && break
  sleep 0.1
done
[ "$(xdotool getwindowname "$window")" = "Quarnel conversion Tool for ParaView" ] ||
  fail "Escape did not stop the run"
sleep 1
[ "$(md5sum <"$work/long/big1.vtk")" = "$before" ] || fail "the run stopped by Escape replaced its output"
xdotool search --onlyvisible --name '^Quarnel$' >/dev/null 2>&1 && fail "a box came up for a run stopped by Escape"

# Closing the window during a run stops it: the program ends with 0, the
# first listed file (converted last) gets no output, no staging data is
# left beside the outputs.
click 48 328 81 33
open_dialog
type_name "$(winepath -w "$work/closed")"
select_rows 0 2
confirmed
sleep 1
close_window "during a run"
[ -e "$work/closed/big1.vtk" ] && fail "the run went on after the window was closed"
left=$(cd "$work/closed" && ls -A | grep -vE '^big[123]\.(xyz|vtk)$' || true)
[ -n "$left" ] && fail "left behind after closing: $left"

# Files given on the command line are converted at once; problems of many
# long names come in a box that stays on the screen, OK in view, and Return
# closes it.
names=()
for i in $(seq 80); do names+=("missing_$i$(printf '_long%.0s' $(seq 30)).xyz"); done
(cd "$work/plain" && exec wine "$exe" "${names[@]}") >>"$work/wine.log" 2>&1 &
program=$!
box=$(window_named Quarnel) || fail "no box captioned Quarnel for the files given"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$box")"
screen_width=$(xdpyinfo | sed -n 's/ *dimensions: *\([0-9]*\)x\([0-9]*\).*/\1/p')
screen_height=$(xdpyinfo | sed -n 's/ *dimensions: *\([0-9]*\)x\([0-9]*\).*/\2/p')
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le "$screen_width" ] &&
  [ $((Y + HEIGHT)) -le "$screen_height" ] ||
  fail "the box of 80 long lines is not on the screen: ${WIDTH}x$HEIGHT at $X,$Y"
xdotool windowactivate --sync "$box" >/dev/null 2>&1 || true
xdotool key --clearmodifiers Return
gone Quarnel || fail "Return did not close the box"
window=$(window_named "Quarnel conversion Tool for ParaView") || fail "the window went with the box"
close_window "after the files given"

# The prefix's own processes end with this display.
timeout 30 wineserver -w ||
  { echo "wine's server still ran after 30 s: stopped" >&2; wineserver -k; }
echo "wine window steps: done"
