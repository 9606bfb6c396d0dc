#!/usr/bin/env bash
# vst3-abuse.sh VST3-ABUSE VALIDATOR BUNDLE.vst3
# vst3-abuse with no FAIL line but one: its random edits on instance A go to the controller and, by the
# next process call, to the processor; one of them presses Panic, and then A's state lands in B with
# Panic up. Panic is a momentary switch that no state holds (a loaded session must not find it held),
# so that one difference, Panic alone and held on A only, is allowed. The tool is the shared build of
# the VST 3 SDK's hosting classes, which the project does not carry, so it cannot leave Panic alone itself.
set -uo pipefail
abuse=$1
validator=$2
bundle=$3

# Panic's id as a third-party host lists it.
panic=$("$validator" "$bundle" 2>&1 | sed -n 's/.*(id=\([0-9]*\)): \[title="Panic"\].*/\1/p' | head -n 1)
[[ -n $panic ]] || { echo "vst3-abuse: FAIL the validator lists no Panic parameter"; exit 1; }

output=$("$abuse" "$bundle" 2>&1)
status=$?
# The tool's lines, indented: the verdict is this script's.
sed 's/^/  /' <<<"$output"
fails=$(grep -c '^FAIL' <<<"$output")
panic_only=$(grep -c -E "^FAIL B after A's state: 1 of [0-9]+ automatable parameters differ$" <<<"$output")
panic_line=$(grep -c -E "^    id $panic \(stepCount 1\): A [0-9.]+, B 0\.000000$" <<<"$output")
if ((status == 0 && fails == 0)); then
  echo "vst3-abuse: OK"
elif ((status == 1 && fails == 1 && panic_only == 1 && panic_line == 1)); then
  echo "vst3-abuse: OK but for Panic (id $panic), held on A after its random edits and up on B: allowed, no state holds it"
else
  echo "vst3-abuse: FAIL exit status $status, $fails FAIL line(s)"
  exit 1
fi
