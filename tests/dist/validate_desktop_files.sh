#!/usr/bin/env bash
# Usage: validate_desktop_files.sh DESKTOP AUTOSTART METAINFO VENDOR PRODUCT...
# desktop-file-validate and appstreamcli (offline) find no error; the autostart entry starts the
# program hidden and can be switched off; the metainfo names the mouse's USB ids and no others.
set -uo pipefail
desktop=$1 autostart=$2 metainfo=$3 vendor=$4
shift 4
command -v desktop-file-validate >/dev/null && command -v appstreamcli >/dev/null || {
  echo "desktop-file-validate or appstreamcli missing: skipped"; exit 77; }
failed=0
check() { "$@" || { echo "failed: $*"; failed=1; }; }

check desktop-file-validate "$desktop"
check desktop-file-validate "$autostart"
check appstreamcli validate --no-net --pedantic "$metainfo"

check grep -qx 'Exec=tq58n --hide' "$autostart"
check grep -qx 'TryExec=tq58n' "$autostart"
check grep -qx 'X-GNOME-Autostart-enabled=true' "$autostart"

expected=""
for product in "$@"; do
  line=$(printf '<modalias>usb:v%04Xp%04Xd*</modalias>' "$vendor" "$product")
  [[ $expected == *"$line"* ]] || expected+="$line"$'\n'
done
actual=$(grep -o '<modalias>[^<]*</modalias>' "$metainfo")$'\n'
[[ $actual == "$expected" ]] || { echo "modaliases: got"$'\n'"$actual"; failed=1; }
exit $failed
