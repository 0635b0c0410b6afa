#!/bin/sh
# brindavel --bogus: exit 64 and a usage line, with no display to open.
set -u
program=$1
err=$(mktemp)
trap 'rm -f "$err"' EXIT
for option in --bogus -x --data=Data; do
  env -u DISPLAY -u WAYLAND_DISPLAY "$program" "$option" 2>"$err" >/dev/null
  status=$?
  if [ "$status" -ne 64 ] || ! grep -q "^brindavel: unknown option $option\$" "$err" ||
    ! grep -q '^usage: brindavel' "$err"; then
    echo "brindavel $option: exit $status, stderr:"
    cat "$err"
    exit 1
  fi
done
