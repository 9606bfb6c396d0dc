#!/usr/bin/env bash
# clap-abuse-tail.sh CLAP-ABUSE ZOF2.clap
# clap-abuse's tail run (half a second of noise, then silence; each second's output level, the last
# process status and clap.tail) only reports; judged here as a host stopping on it would: while the
# output still rings above -120 dBFS the plug-in must neither ask to sleep nor report a tail of 0, or
# the host cuts the echoes off.
set -uo pipefail
abuse=$1
clap=$2
output=$("$abuse" "$clap" tail 2>&1)
status=$?
# The tool's lines, indented: the verdict is this script's.
sed 's/^/  /' <<<"$output"
((status == 0)) || { echo "clap-abuse-tail: FAIL exit status $status"; exit 1; }
awk '
  /^second [0-9]+: output RMS / {
    seconds++
    rms = $5 + 0
    match($0, /last status [0-9]+/); st = substr($0, RSTART + 12, RLENGTH - 12) + 0
    tail = -1
    if (match($0, /clap\.tail now [0-9]+/)) tail = substr($0, RSTART + 14, RLENGTH - 14) + 0
    if (rms > 1e-6 && (st == 4 || tail == 0)) {
      printf "clap-abuse-tail: FAIL %s rings at RMS %g but the plug-in %s\n", $1 " " $2, rms,
             st == 4 ? "asks to sleep" : "reports a tail of 0"
      bad++
    }
  }
  END {
    if (!seconds) { print "clap-abuse-tail: FAIL no second reported"; exit 1 }
    if (bad) exit 1
    print "clap-abuse-tail: OK (the tail is reported and processed while the output rings)"
  }' <<<"$output"
