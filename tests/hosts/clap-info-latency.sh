#!/usr/bin/env bash
# clap-info-latency.sh CLAP-INFO ZOF2-HOST ZOF2.clap WORK
# clap-info scans the plug-in and makes an instance: exit status 0 and valid JSON; the latency it reads
# is the delay the dry signal really has, measured as the centre of an impulse through the same file
# (dry alone, below full scale so that the output clipper stays linear). clap-info never activates the
# plug-in: what it reads must hold at 44.1 and 48 kHz, the rates a host most often activates with.
set -uo pipefail
clapinfo=$1
host=$2
clap=$3
work=$4
fail() {
  echo "clap-info-latency: FAIL $*"
  exit 1
}

"$clapinfo" "$clap" >"$work/clap-info.json" 2>"$work/clap-info.err"
status=$?
((status == 0)) || { cat "$work/clap-info.err"; fail "clap-info exit status $status"; }
for rate in 44100 48000; do
  "$host" render --format clap --plugin "$clap" --impulse --seconds 0.02 --rate $rate \
    --set ZOF2:Wet=0 --set ZOF2:Dry=25 --out "$work/impulse-$rate.wav" >/dev/null ||
    fail "zof2-host could not render the impulse at $rate Hz"
done

python3 - "$work/clap-info.json" "$work"/impulse-*.wav <<'PY'
import json, struct, sys

def fail(what):
    print("clap-info-latency: FAIL " + what)
    sys.exit(1)

try:
    info = json.load(open(sys.argv[1]))
except ValueError as e:
    fail("clap-info wrote no valid JSON: %s" % e)
plugins = info.get("plugins") or fail("clap-info lists no plug-in")
latency = plugins[0].get("extensions", {}).get("clap.latency", {})
if not latency.get("implemented"):
    fail("clap-info found no clap.latency extension")
reported = latency.get("latency")

print("clap-info-latency: clap-info reads latency %s samples" % reported)


def left_channel(path):
    """The left channel of a 32-bit float WAV (the wave module reads integer samples only)."""
    data = open(path, "rb").read()
    at, channels, samples = 12, 0, b""
    while at + 8 <= len(data):
        tag, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        if tag == b"fmt ":
            channels = struct.unpack("<H", data[at + 10:at + 12])[0]
        elif tag == b"data":
            samples = data[at + 8:at + 8 + size]
        at += 8 + size + (size & 1)
    values = struct.unpack("<%df" % (len(samples) // 4), samples)
    return values[0::channels] if channels else ()


for path in sys.argv[2:]:
    # The centre of gravity: the oversampler's filters spread the impulse over a few samples.
    left = left_channel(path)
    total = sum(left)
    if total == 0:
        fail("the dry impulse in %s is silent" % path)
    delay = sum(n * x for n, x in enumerate(left)) / total
    print("clap-info-latency: %s: the dry impulse arrives at %.2f samples" % (path.rsplit("/", 1)[-1], delay))
    if not isinstance(reported, int) or abs(delay - reported) > 0.5:
        fail("the reported latency %s is not the dry delay %.2f (%s)" % (reported, delay, path))
PY
