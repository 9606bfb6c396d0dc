#!/usr/bin/env bash
# The editor step of `make demo`, as the Makefile runs it (xvfb-run -a, no server options), ten times
# for one format, each in a fresh X server. Such a server resets when its last client leaves, so a
# host that probes the display and then connects again fails now and then; this must never fail.
# The editor writes nothing on standard output: the host's own line is all there is.
# Usage: demo_editor_fresh_servers.sh ZOF2-HOST FORMAT OUTPUT-FOLDER
set -uo pipefail
host=$1
format=$2
out=$3
if ! command -v xvfb-run > /dev/null; then
  echo "xvfb-run is missing: skipped"
  exit 77
fi
mkdir -p "$out"
picture="$out/editor-$format.png"
log="$out/editor-$format.log"
printed="$out/editor-$format.out"
for run in $(seq 10); do
  rm -f "$picture"
  # xvfb-run -a gives up when another test's server takes the same number first: that is the
  # runner's race, not the host's, so only that case is tried again.
  for attempt in 1 2 3; do
    ZOF2_DEBUG_LOG=1 xvfb-run -a "$host" editor --format "$format" --editor-png "$picture" > "$printed" 2> "$log"
    status=$?
    grep -q "Xvfb failed to start" "$log" || break
  done
  if [ "$status" -ne 0 ] || [ ! -s "$picture" ]; then
    echo "$format, run $run of 10: exit status $status, picture $( [ -s "$picture" ] && echo written || echo missing )"
    tail -n 5 "$log"
    exit 1
  fi
  if [ "$(grep -vc '^editor: ' "$printed")" -ne 0 ]; then
    echo "$format, run $run of 10: the editor wrote on standard output:"
    grep -v '^editor: ' "$printed" | head -n 5
    exit 1
  fi
done
echo "$format: 10 of 10"
