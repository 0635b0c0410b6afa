#!/bin/sh
# The menu entry passes files (%F) of the types it names, and a mime
# database built from the package's file gives those types to the fixtures.
set -eu
desktop=$1 mime=$2 spectra=$3
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cp "$desktop" "$home/org.brindavel.Brindavel.desktop"
desktop-file-validate --no-hints "$home/org.brindavel.Brindavel.desktop"
grep -qx 'Exec=brindavel %F' "$desktop"
named=$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' '\n' | sed '/^$/d' | sort)
declared=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$mime" | sort)
[ -n "$named" ] && [ "$named" = "$declared" ] || { echo "MimeType= $named, declared $declared"; exit 1; }
mkdir -p "$home/mime/packages" "$home/files"
cp "$mime" "$home/mime/packages/"
update-mime-database "$home/mime"
printf '<<PMCA SPECTRUM>>\r\nTAG - TEST\r\n<<DATA>>\r\n1\r\n<<END>>\r\n' >"$home/files/amptek.mca"
cp "$spectra/sem-K412-20kV.msa" "$home/files/k412.msa"
cp "$spectra/sem-K412-20kV.msa" "$home/files/k412.emsa"
cp "$spectra/sem-albite-20kV.spx" "$home/files/albite.spx"
check() {
  got=$(XDG_DATA_HOME=$home XDG_DATA_DIRS=/usr/share gio info -a standard::content-type "$home/files/$1" |
    sed -n 's/.*standard::content-type: //p')
  [ "$got" = "$2" ] || { echo "$1: $got, not $2"; exit 1; }
}
check k412.msa application/x-emsa-mas
check k412.emsa application/x-emsa-mas
check albite.spx application/x-bruker-spx
check amptek.mca application/x-amptek-mca
