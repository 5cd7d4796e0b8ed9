#!/usr/bin/env bash
# Builds everything and plays the demo clip in the player, for a person at a
# desktop: installs the Debian packages, builds into build/, makes
# build/demo-media/demo.mp4, then starts build/bin/lumivista on it (or the
# small demo host build/bin/zelvo-demo while the player is not built).
# Needs a running X session (DISPLAY); it does not start one.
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

for app in build/bin/lumivista build/bin/zelvo-demo; do
  if [ -x "$app" ]; then
    echo "run.sh: starting $app $demo"
    exec "$app" "$demo"
  fi
done
echo "run.sh: neither build/bin/lumivista nor build/bin/zelvo-demo was built" >&2
exit 1
