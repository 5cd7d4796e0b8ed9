#!/usr/bin/env bash
# Builds everything and plays the demo clip in the player, for a person at a
# desktop: installs the Debian packages, builds into build/, makes
# build/demo-media/demo.mp4, then starts build/bin/lumivista playing it.
# On a desktop with one monitor the picture fills that monitor; Esc brings
# the player's window back. Needs a running X session (DISPLAY); it does not
# start one.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

if [ -z "${DISPLAY:-}" ]; then
  echo "run.sh: no DISPLAY set; run this from a desktop session (X11)." >&2
  exit 1
fi

if [ "${ZELVO_SKIP_DEPS:-0}" != 1 ]; then
  bash scripts/install-deps.sh
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build

bash scripts/gen-media.sh --demo-only build/demo-media
demo=build/demo-media/demo.mp4

app=build/bin/lumivista
if [ ! -x "$app" ]; then
  echo "run.sh: $app was not built" >&2
  exit 1
fi
echo "run.sh: starting $app --play $demo"
exec "$app" --play "$demo"
