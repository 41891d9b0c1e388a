#!/usr/bin/env bash
# Draws the pictures of docs/authoring.md and docs/authoring.cs.md with the
# project's own code: the editor's window on the headless backend, as the
# window shows it, and "ridlayout show". Every picture comes out the same
# each time (the deals have fixed seeds).
set -euo pipefail
cd "$(dirname "$0")/../.."
b=build-docs
cmake -S . -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRIDTOOL_TESTS=OFF -DRIDTOOL_DOC_PICTURES=ON >/dev/null
cmake --build "$b" --target editor_pictures ridlayout_command >/dev/null
r="$b/ridlayout"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The editor, step by step; it saves the layout as moje.mjo into its own folder.
# Then the mirror axes, in a window of their own.
rm -f "$b/moje.mjo"
"$b/editor_pictures" docs

# That layout, dealt as the game deals it, and the order in which it comes off.
# The archives carry it as an example, for an author who skips the editor.
"$r" export "$b/moje.mjo" >docs/examples/moje.txt
cp docs/examples/moje.txt "$tmp/moje.txt"
"$r" import "$tmp/moje.txt" -o "$tmp" --deal --seed 1 >/dev/null
"$r" show "$tmp/moje.mjo" -o docs/authoring-moje.png
"$r" show "$tmp/moje.mjo" --order -o docs/authoring-moje-order.png

# A layout brought as plain text, and the tower mended.
"$r" import docs/examples/brana.txt docs/examples/vez-opravena.txt -o "$tmp" --deal --seed 1 >/dev/null
"$r" show "$tmp/brana.mjo" -o docs/authoring-brana.png
"$r" show "$tmp/vez-opravena.mjo" -o docs/authoring-vez-opravena.png

# The tower as a layout file written by hand, which no save would write:
# the tiles "ridlayout why" finds left, hatched.
"$r" show docs/examples/vez.mjo --stuck -o docs/authoring-vez-stuck.png

# What the guide pastes of the tower and of the dealt layout's difficulty.
"$r" why docs/examples/vez.mjo || true
"$r" stats "$tmp/moje.mjo" --seed 1
ls -l docs/*.png
