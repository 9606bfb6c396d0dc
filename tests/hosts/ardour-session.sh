#!/usr/bin/env bash
# ardour-session.sh ARDOUR-RUN PLUGIN WORK
# ardour-run.sh on a plug-in just installed, as a user meets Ardour some time after installing: the
# plug-in's files are dated a minute back. Ardour trusts its scan cache only when the cache is newer
# than the plug-in, to the second; here the scan follows the copy at once, and with both in the same
# second the session tool would find no plug-in.
set -uo pipefail
ardour_run=$1
plugin=$2
work=$3
find "$plugin" -exec touch -d '1 minute ago' {} +
ARDOUR_RUN_DIR=$work/ardour exec bash "$ardour_run" "$plugin"
