#!/bin/sh
# The two packages' halves as cmake installs them: the command-line one holds
# both programs, the element files, the Python module and their manual pages,
# and nothing that links Qt; the windows' one holds the program, its menu
# entry, file types and icons, and none of the other's files.
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "install components: $*" >&2; exit 1; }
cmake --install "$build" --component cli --prefix "$work/cli" >/dev/null
cmake --install "$build" --component gui --prefix "$work/gui" >/dev/null
for file in bin/brindavel-lines bin/brindavel-cells share/brindavel/Data/26-Fe.dat \
  share/man/man1/brindavel-lines.1.gz share/man/man1/brindavel-cells.1.gz \
  share/doc/brindavel-cli/copyright lib/python3/dist-packages/brindavel/__init__.py; do
  [ -f "$work/cli/$file" ] || fail "the command-line half lacks $file"
done
ls "$work"/cli/lib/python3/dist-packages/brindavel/_brindavel.*.so >/dev/null ||
  fail "the command-line half lacks the compiled Python module"
for file in bin/brindavel share/man/man1/brindavel.1.gz share/doc/brindavel/copyright \
  share/applications/org.brindavel.Brindavel.desktop share/mime/packages/org.brindavel.Brindavel.xml; do
  [ -f "$work/gui/$file" ] || fail "the windows' half lacks $file"
  [ ! -e "$work/cli/$file" ] || fail "the command-line half holds $file"
done
[ ! -e "$work/gui/bin/brindavel-lines" ] || fail "the windows' half holds brindavel-lines"
find "$work/cli" -type f \( -perm -u+x -o -name '*.so' \) | while read -r f; do
  ! ldd "$f" 2>/dev/null | grep -q 'libQt' || fail "$f links Qt"
done
