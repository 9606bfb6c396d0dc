#!/usr/bin/env bash
# editorhost-close.sh EDITORHOST BUNDLE.vst3 PICTURE.png
# The VST 3 SDK's editorhost on $DISPLAY as a user meets it: the plug-in's editor opens in its window
# and draws a picture of more than 200 colours; closing the window (WM_DELETE_WINDOW, what a window
# manager's close button sends) ends editorhost with exit status 0.
set -uo pipefail
editorhost=$1
bundle=$2
picture=$3
here=$(cd "$(dirname "$0")" && pwd -P)
log=$picture.log

"$editorhost" --componentHandler "$bundle" >"$log" 2>&1 &
pid=$!
finish() {
  grep -q -v -E '^\s*$' "$log" || return 0
  echo "editorhost-close: its last lines:"
  grep -v -E '^\s*$' "$log" | tail -n 5 | sed 's/^/  /'
}
fail() {
  echo "editorhost-close: FAIL $*"
  kill "$pid" 2>/dev/null
  finish
  exit 1
}

window=
for ((i = 0; i < 300; i++)); do
  kill -0 "$pid" 2>/dev/null || fail "editorhost ended before it showed a window"
  window=$(python3 "$here/wm-delete.py" --list | head -n 1 | cut -d' ' -f1)
  [[ -n $window ]] && break
  sleep 0.1
done
[[ -n $window ]] || fail "no editorhost window after 30 s"
# The editor draws on its first timer ticks after the window maps.
sleep 3
kill -0 "$pid" 2>/dev/null || fail "editorhost ended while the editor was open"
import -window "$window" "$picture" || fail "no picture of window $window"
colours=$(convert "$picture" -format '%k' info:)
size=$(convert "$picture" -format '%wx%h' info:)
echo "editorhost-close: window $window $size, $colours colours"
((colours > 200)) || fail "the editor's picture has $colours colours (not drawn?)"

python3 "$here/wm-delete.py" >/dev/null || fail "the window no longer takes WM_DELETE_WINDOW"
for ((i = 0; i < 200; i++)); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "editorhost still runs 20 s after WM_DELETE_WINDOW"
wait "$pid"
status=$?
((status == 0)) || fail "editorhost exit status $status after WM_DELETE_WINDOW"
echo "editorhost-close: closed by WM_DELETE_WINDOW, exit status 0"
finish
exit 0
