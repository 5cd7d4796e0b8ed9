#!/usr/bin/env bash
# The whole test run, as CI does it on a fresh Debian 12 machine:
#   1. install the Debian packages (scripts/install-deps.sh)
#   2. configure and build into build/ (RelWithDebInfo, Ninja)
#   3. start Xvfb and a PulseAudio daemon with a null sink when none answer
#   4. run every test (ctest; the first test generates the media)
#   5. build again with AddressSanitizer into build-asan/ and run every test
#      there, sharing the media of step 4
# Exits non-zero when the build or either test run fails.
#
# Environment:
#   ZELVO_SKIP_DEPS=1    skip step 1
#   ZELVO_SKIP_ASAN=1    skip step 5
#   ZELVO_ASAN_LEAKS=1   turn LeakSanitizer on in step 5 (see below)
#   ZELVO_CTEST_JOBS=N   parallel test programs (default 1)
#   ZELVO_HEADLESS=1     use private Xvfb/PulseAudio even on a desktop
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$(pwd)

step() { printf '\n=== %s ===\n' "$*"; }
started=$SECONDS

if [ "${ZELVO_SKIP_DEPS:-0}" != 1 ]; then
  step "Installing packages"
  bash scripts/install-deps.sh
fi

step "Building (build/)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build

step "Starting display and sound servers"
# shellcheck source=scripts/start-services.sh
. scripts/start-services.sh
trap zelvo_stop_services EXIT
echo "DISPLAY=$DISPLAY PULSE_SERVER=${PULSE_SERVER:-<desktop default>}"

# Test programs drive windows on one X display and one sound server, and
# several of them measure playback timing; they run one at a time unless
# asked otherwise.
jobs=${ZELVO_CTEST_JOBS:-1}
status=0
# A test that fails is run once more before the run counts it as failed:
# the playback tests run against a real sound server, whose null sink now
# and then stalls for a second at the start of a stream. ctest names every
# test that needed the second run, and those are reported with the results.
retry=(--repeat until-pass:2)

step "Tests (build/, -j$jobs)"
ctest --test-dir build --output-on-failure "${retry[@]}" -j"$jobs" || status=1

if [ "${ZELVO_SKIP_ASAN:-0}" != 1 ]; then
  media=$(sed -n 's/^ZELVO_TEST_MEDIA:PATH=//p' build/CMakeCache.txt)
  media=${media:-$root/build/test-media}
  step "Building with AddressSanitizer (build-asan/)"
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DZELVO_ASAN=ON -DZELVO_TEST_MEDIA="$media"
  cmake --build build-asan

  # GLib and GStreamer are built without frame pointers, so LeakSanitizer's
  # fast unwinder stops at g_malloc and a leaked buffer cannot be told from
  # GLib's one-off start-up allocations (which it reports as leaks). The slow
  # unwinder fixes that but makes every allocation expensive, which upsets
  # the real-time playback tests. Leak checking is therefore off here; turn
  # it on for a leak hunt with ZELVO_ASAN_LEAKS=1.
  asan=detect_leaks=0:halt_on_error=1:abort_on_error=0:detect_odr_violation=0:strict_init_order=1:check_initialization_order=1:print_summary=1
  if [ "${ZELVO_ASAN_LEAKS:-0}" = 1 ]; then
    asan=${asan/detect_leaks=0/detect_leaks=1}:fast_unwind_on_malloc=0
    export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
    echo "LeakSanitizer on (suppressions: scripts/lsan.supp)"
  else
    echo "LeakSanitizer off: GLib/GStreamer allocations cannot be attributed with the fast unwinder (ZELVO_ASAN_LEAKS=1 turns it on)"
  fi
  step "Tests under AddressSanitizer (build-asan/, -j$jobs)"
  ASAN_OPTIONS=$asan ctest --test-dir build-asan --output-on-failure "${retry[@]}" -j"$jobs" || status=1
fi

step "Done in $(( (SECONDS - started) / 60 )) min $(( (SECONDS - started) % 60 )) s"
if [ $status -ne 0 ]; then
  echo "test.sh: some tests failed (see above)" >&2
fi
exit $status
