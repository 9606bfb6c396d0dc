#!/usr/bin/env bash
# asan-foreign-host.sh PLUGIN.so COMMAND [ARG...]
# Runs a host that is no sanitizer build on a plug-in built with AddressSanitizer and
# UndefinedBehaviorSanitizer: the runtime the plug-in links is preloaded, as it must come first; any
# report ends the host with a non-zero status.
set -uo pipefail
plugin=$1
shift
here=$(cd "$(dirname "$0")" && pwd -P)
asan=$(ldd "$plugin" | sed -n 's/^\s*libasan\.so[.0-9]* => \(\S*\).*/\1/p')
[[ -n $asan ]] || { echo "asan-foreign-host: FAIL $plugin is no AddressSanitizer build"; exit 1; }
# No leak check: the host unloads its X11 library before it exits, and what that library still holds
# shows as leaks with no name to suppress them by; the plug-in's own leaks are the ci tests' business.
export LD_PRELOAD=$asan
export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$here/ubsan-foreign-host.supp
exec "$@"
