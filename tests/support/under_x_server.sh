#!/bin/sh
# Runs a test program (the arguments) under a real X server with a window manager, as the user
# meets the windows: Xvfb on a display of its own (Xvfb picks a free one), openbox on it, the
# program on Qt's xcb platform. Without Xvfb or openbox (scripts/install-deps installs both) the
# test is skipped, with exit status 77 and a message saying why.
set -eu
for tool in Xvfb openbox; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (scripts/install-deps installs it)"
    exit 77
  fi
done

work=$(mktemp -d)
xvfb=""
wm=""
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Xvfb writes the number of the display it took once it accepts clients.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
if [ ! -s "$work/display" ]; then
  echo "Xvfb did not start:"
  cat "$work/xvfb.log"
  exit 1
fi
display=":$(head -n 1 "$work/display")"
DISPLAY=$display openbox --sm-disable --startup "touch $work/ready" >"$work/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 200); do
  [ -e "$work/ready" ] && break
  sleep 0.05
done

# Built with the sanitizers, two of AddressSanitizer's checks fail on X's own libraries:
# strict_string_checks (libxkbcommon-x11 hands strndup a buffer with no end within its length)
# and the leak check (what xcb, fontconfig and D-Bus keep until the end). Later options win.
if [ -n "${ASAN_OPTIONS:-}" ]; then
  ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0:detect_leaks=0"
  export ASAN_OPTIONS
fi

status=0
DISPLAY=$display QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work "$@" || status=$?
exit $status
