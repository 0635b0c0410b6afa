#!/usr/bin/env bash
# atspi_test.sh PROGRAM SPECTRUM: the windows as a screen reader sees them,
# through AT-SPI on a session bus of their own (run under run-on-x-desktop).
# Exits 77 (skipped) where the accessibility bus or pyatspi is missing.
set -euo pipefail
launcher=/usr/libexec/at-spi-bus-launcher
command -v dbus-run-session >/dev/null 2>&1 || { echo "skipped: no dbus-run-session"; exit 77; }
[ -x "$launcher" ] || { echo "skipped: at-spi2-core is not installed"; exit 77; }
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "skipped: python3-pyatspi is not installed"; exit 77; }
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
spectrum=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export here launcher
exec dbus-run-session -- bash -c '
  "$launcher" --launch-immediately >/dev/null 2>&1 &
  bus=$!
  trap "kill $bus 2>/dev/null || true" EXIT
  # Until the accessibility bus answers, however loaded the machine.
  for _ in $(seq 200); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
      >/dev/null 2>&1 && break
    sleep 0.1
  done
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 /usr/bin/python3 "$here/atspi_check.py" "$@"
' atspi "$program" "$spectrum"
