# shellcheck shell=bash
# Makes sure an X display and a PulseAudio server are there for the tests.
# Source it, do not run it:   . scripts/start-services.sh
#
# - X: when no display answers (xdpyinfo), starts Xvfb on a free display
#   number (1920x1080x24, GLX, RANDR) and exports DISPLAY. OpenGL then runs
#   on Mesa's software renderer (LIBGL_ALWAYS_SOFTWARE=1).
# - Sound: when no PulseAudio server answers (pactl info), starts a private
#   user-mode daemon (this works as root too) whose socket lives in a private
#   runtime directory, and exports PULSE_SERVER. The daemon has one sink,
#   the null sink "zelvo_null", which is made the default.
# - ZELVO_HEADLESS=1 ignores a desktop's display and sound server and always
#   uses private ones (keeps test windows and sounds off a desktop).
#
# Idempotent: sourcing it again reuses what is running. Quiet unless
# something fails; returns non-zero when a service does not answer.
# zelvo_stop_services stops exactly what this script started.

if ! (return 0 2>/dev/null); then
  echo "start-services.sh must be sourced: . scripts/start-services.sh" >&2
  exit 2
fi

_zelvo_rt="${ZELVO_RUNTIME_DIR:-/tmp/zelvo-runtime-$(id -u)}"

_zelvo_wait() { # _zelvo_wait SECONDS COMMAND...: polls until COMMAND succeeds
  local tries=$(( $1 * 10 )); shift
  while [ $tries -gt 0 ]; do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
    tries=$(( tries - 1 ))
  done
  return 1
}

_zelvo_start_x() {
  if [ "${ZELVO_HEADLESS:-0}" != 1 ] && [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    return 0
  fi
  # Our own Xvfb from an earlier sourcing, still running?
  if [ -f "$_zelvo_rt/xvfb.display" ]; then
    local d; d=$(cat "$_zelvo_rt/xvfb.display")
    if DISPLAY=":$d" xdpyinfo >/dev/null 2>&1; then
      export DISPLAY=":$d" LIBGL_ALWAYS_SOFTWARE=1
      if [ -f "$_zelvo_rt/xvfb.pid" ]; then
        ZELVO_XVFB_PID=$(cat "$_zelvo_rt/xvfb.pid"); export ZELVO_XVFB_PID
      fi
      return 0
    fi
  fi
  if ! command -v Xvfb >/dev/null 2>&1; then
    echo "start-services.sh: no X display and no Xvfb (install package xvfb)" >&2
    return 1
  fi
  # Xvfb picks a free display number itself and writes it to fd 3.
  # -noreset: no server reset between test programs.
  : > "$_zelvo_rt/xvfb.display"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 +extension GLX +extension RANDR \
       -nolisten tcp -noreset 3>"$_zelvo_rt/xvfb.display" \
       </dev/null >"$_zelvo_rt/xvfb.log" 2>&1 &
  local pid=$!
  disown "$pid" 2>/dev/null || true
  echo "$pid" > "$_zelvo_rt/xvfb.pid"
  if ! _zelvo_wait 15 grep -q '[0-9]' "$_zelvo_rt/xvfb.display"; then
    echo "start-services.sh: Xvfb did not start; its log:" >&2
    cat "$_zelvo_rt/xvfb.log" >&2
    return 1
  fi
  local d; d=$(tr -dc '0-9' < "$_zelvo_rt/xvfb.display")
  echo "$d" > "$_zelvo_rt/xvfb.display"
  export DISPLAY=":$d" ZELVO_XVFB_PID="$pid"
  # Xvfb has no GPU: Mesa's llvmpipe renders OpenGL.
  export LIBGL_ALWAYS_SOFTWARE=1
  if ! _zelvo_wait 15 xdpyinfo; then
    echo "start-services.sh: Xvfb on $DISPLAY does not answer; its log:" >&2
    cat "$_zelvo_rt/xvfb.log" >&2
    return 1
  fi
}

_zelvo_start_pulse() {
  local ours="unix:$_zelvo_rt/pulse/native"
  if [ "${PULSE_SERVER:-}" != "$ours" ] && ! PULSE_SERVER="$ours" pactl info >/dev/null 2>&1 &&
     [ "${ZELVO_HEADLESS:-0}" != 1 ] && pactl info >/dev/null 2>&1; then
    # Somebody's server (a desktop, or ours from PULSE_SERVER): only make
    # sure the null sink exists; a desktop's default sink is left alone.
    if ! pactl list short sinks 2>/dev/null | grep -q $'\tzelvo_null\t'; then
      pactl load-module module-null-sink sink_name=zelvo_null rate=48000 >/dev/null || return 1
    fi
    return 0
  fi
  if ! PULSE_SERVER="$ours" pactl info >/dev/null 2>&1; then
    if ! command -v pulseaudio >/dev/null 2>&1; then
      echo "start-services.sh: no PulseAudio server and no pulseaudio (install pulseaudio)" >&2
      return 1
    fi
    mkdir -m 700 "$_zelvo_rt/pulse" 2>/dev/null || [ -d "$_zelvo_rt/pulse" ] || return 1
    # -n: no default.pa (its hardware modules fail on a machine without sound
    # cards); the daemon gets exactly a socket and the null sink. Anonymous
    # auth: no cookie needed. Started without DISPLAY so that it does not try
    # X11 or D-Bus session features.
    if ! env -u DISPLAY XDG_RUNTIME_DIR="$_zelvo_rt" PULSE_RUNTIME_PATH="$_zelvo_rt/pulse" \
        pulseaudio --daemonize=yes --exit-idle-time=-1 --use-pid-file=yes -n \
          --load="module-native-protocol-unix auth-anonymous=1 socket=$_zelvo_rt/pulse/native" \
          --load="module-null-sink sink_name=zelvo_null rate=48000 sink_properties=device.description=Zelvo_null_sink" \
          --log-target="file:$_zelvo_rt/pulse.log" </dev/null >/dev/null 2>&1; then
      echo "start-services.sh: pulseaudio failed to start; its log:" >&2
      cat "$_zelvo_rt/pulse.log" >&2 2>/dev/null
      return 1
    fi
    if ! PULSE_SERVER="$ours" _zelvo_wait 15 pactl info; then
      echo "start-services.sh: pulseaudio does not answer on $ours; its log:" >&2
      cat "$_zelvo_rt/pulse.log" >&2 2>/dev/null
      return 1
    fi
  fi
  export PULSE_SERVER="$ours"
  if [ -f "$_zelvo_rt/pulse/pid" ]; then
    ZELVO_PULSE_PID=$(cat "$_zelvo_rt/pulse/pid"); export ZELVO_PULSE_PID
  fi
  if ! pactl list short sinks 2>/dev/null | grep -q $'\tzelvo_null\t'; then
    pactl load-module module-null-sink sink_name=zelvo_null rate=48000 >/dev/null || return 1
  fi
  pactl set-default-sink zelvo_null || return 1
}

# Stops the Xvfb and the PulseAudio daemon this script started (by pid).
zelvo_stop_services() {
  if [ -n "${ZELVO_PULSE_PID:-}" ]; then
    kill "$ZELVO_PULSE_PID" 2>/dev/null || true
    unset ZELVO_PULSE_PID
  fi
  if [ -n "${ZELVO_XVFB_PID:-}" ]; then
    kill "$ZELVO_XVFB_PID" 2>/dev/null || true
    unset ZELVO_XVFB_PID
  fi
  rm -f "$_zelvo_rt/xvfb.display" "$_zelvo_rt/xvfb.pid"
}

_zelvo_start_services() {
  mkdir -m 700 "$_zelvo_rt" 2>/dev/null || [ -d "$_zelvo_rt" ] || return 1
  # Qt and PulseAudio clients want a runtime directory.
  if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ]; then
    export XDG_RUNTIME_DIR="$_zelvo_rt"
  fi
  _zelvo_start_pulse || return 1
  _zelvo_start_x || return 1
}

_zelvo_start_services
