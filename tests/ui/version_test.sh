#!/bin/sh
# brindavel --version, with no display to open, names the models' papers
# exactly as brindavel-lines --version does.
set -u
program=$1 lines=$2
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --version) || {
  echo "brindavel --version: exit $?"; exit 1; }
models() { printf '%s\n' "$1" | sed -n '/^Models and data:$/,$p'; }
ours=$(models "$out")
theirs=$(models "$("$lines" --version)")
if [ -z "$ours" ] || [ "$ours" != "$theirs" ]; then
  echo "brindavel --version:"; printf '%s\n' "$out"
  echo "brindavel-lines --version, from its models:"; printf '%s\n' "$theirs"
  exit 1
fi
