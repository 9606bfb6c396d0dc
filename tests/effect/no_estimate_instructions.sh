#!/usr/bin/env bash
# no_estimate_instructions.sh BINARY...
# The binaries hold no reciprocal or reciprocal-square-root estimate instruction: the architecture bounds
# their results but does not fix them, so another vendor's processor would give other bits. Lists each
# function that uses one.
set -euo pipefail
for binary in "$@"; do
    objdump -d -C --no-show-raw-insn "$binary" | { grep -E '^[0-9a-f]+ <|[[:space:]]v?(rcp|rsqrt)' || true; } |
        awk -v binary="$(basename "$binary")" '
            /^[0-9a-f]+ </ { sub(/^[0-9a-f]+ /, ""); name = $0; next }
            $2 ~ /^v?(rcp|rsqrt)(14|28)?(ps|ss|pd|sd|ph|sh)$/ { print binary ": " $2 " in " name; found = 1 }
            END { exit found }'
done
