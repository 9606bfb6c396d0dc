#!/bin/sh
# install_keeps_user_files.sh CHECKOUT PLUGINS WORK
# `make install-files` (the copying step of `make install`) with PREFIX in WORK, over data folders that
# already hold a user preset, an installed bank, MIDI programs and a changed factory preset: the user's
# files stay, the factory banks are the build's again.
set -eu
checkout=$1
plugins=$2
work=$3
rm -rf "$work"
prefix="$work/prefix"
factory="$plugins/ZOF2.data/Presets/ZOF2"
bank=$(head -n 1 "$plugins/factory-banks.txt")
preset=$(ls "$factory/$bank" | head -n 1)
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for d in clap vst3 vst; do
    data="$prefix/lib/$d/ZOF2.data"
    mkdir -p "$data/UserPresets/ZOF2" "$data/Presets/ZOF2/My Soundset" "$data/Presets/ZOF2/MIDI Programs" \
             "$data/Presets/ZOF2/$bank" "$data/Support"
    echo mine > "$data/UserPresets/ZOF2/Mine.qmp"
    echo installed > "$data/Presets/ZOF2/My Soundset/Theirs.qmp"
    echo program > "$data/Presets/ZOF2/MIDI Programs/001 Program.qmp"
    echo changed > "$data/Presets/ZOF2/$bank/$preset"
    echo gone > "$data/Presets/ZOF2/$bank/Old Factory.qmp"
    echo settings > "$data/Support/settings.txt"
done

make -s -C "$checkout" install-files PREFIX="$prefix" PLUGINS="$plugins" || fail "make install-files failed"

for d in clap vst3 vst; do
    data="$prefix/lib/$d/ZOF2.data"
    [ "$(cat "$data/UserPresets/ZOF2/Mine.qmp")" = mine ] || fail "$d: the user preset was not kept"
    [ "$(cat "$data/Presets/ZOF2/My Soundset/Theirs.qmp")" = installed ] || fail "$d: the extra bank was not kept"
    [ "$(cat "$data/Presets/ZOF2/MIDI Programs/001 Program.qmp")" = program ] || fail "$d: MIDI Programs lost"
    [ "$(cat "$data/Support/settings.txt")" = settings ] || fail "$d: Support lost"
    cmp -s "$data/Presets/ZOF2/$bank/$preset" "$factory/$bank/$preset" || fail "$d: '$bank/$preset' not restored"
    [ ! -e "$data/Presets/ZOF2/$bank/Old Factory.qmp" ] || fail "$d: the factory bank was not replaced"
    while IFS= read -r shipped; do
        diff -r "$factory/$shipped" "$data/Presets/ZOF2/$shipped" >/dev/null || fail "$d: bank '$shipped' differs"
    done < "$plugins/factory-banks.txt"
    [ -d "$data/Data/Scripts" ] || fail "$d: no editor scripts"
done
[ -f "$prefix/lib/clap/ZOF2.clap" ] && [ -f "$prefix/lib/vst/ZOF2.so" ] && [ -d "$prefix/lib/vst3/ZOF2.vst3" ] ||
    fail "a bundle is missing"
rm -rf "$work"
echo "install keeps the user's files and restores the factory banks"
