#!/usr/bin/env bash
# Installs the packages scripts/package.sh built (build-deb/, or $TQ58N_PACKAGE_DIR), runs the
# installed programs, checks the installed udev rule, then purges the packages and checks that
# none of their files is left. Changes the machine's installed packages: for CI and test
# machines. Needs root (or sudo) and xvfb-run for the tray application.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${TQ58N_PACKAGE_DIR:-build-deb}")
vendor=${TQ58N_VENDOR_HEX:-0c45}
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
debs=("$out"/*.deb)
packages=(tq58n tq58nctl tq58n-common)

echo "== Install"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${debs[@]}"

echo "== Run"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && HOME=$work tq58nctl --virtual-mouse show >/dev/null)
# The texts of another language come from language.ini.
(cd "$work" && HOME=$work tq58nctl --language 1041 --virtual-mouse show | LC_ALL=C grep -q '[^ -~]')
tq58n --version
mkdir -p "$work/home" "$work/run" && chmod 700 "$work/run"
HOME=$work/home XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/home/.config xvfb-run -a sh -c '
  tq58n --virtual-mouse & app=$!
  sleep 3
  kill -0 "$app" || exit 1
  timeout 20 tq58n --close
  timeout 20 sh -c "while kill -0 $app 2>/dev/null; do sleep 0.2; done"'

echo "== udev rule: vendor $vendor and the mouse's product ids, and the boot loader, nothing broader"
rules=/usr/lib/udev/rules.d/70-tq58n.rules
grep -v '^#' "$rules" | grep -v '^$' | while IFS= read -r line; do
  [[ $line =~ ^KERNEL==\"hidraw\*\|hiddev\*\",\ SUBSYSTEM==\"hidraw\|usbmisc\",\ ATTRS\{idVendor\}==\"$vendor\",\ ATTRS\{idProduct\}==\"[0-9a-f]{4}\",\ TAG\+=\"uaccess\"$ ]] \
    || [[ $line == 'KERNEL=="hidraw*|hiddev*", SUBSYSTEM=="hidraw|usbmisc", ATTRS{idVendor}=="0c45", ATTRS{idProduct}=="7300", TAG+="uaccess"' ]] \
    || { echo "unexpected rule: $line"; exit 1; }
done
grep -q 'ATTRS{idVendor}=="0c45", ATTRS{idProduct}=="7300"' "$rules"
grep -q "ATTRS{idVendor}==\"$vendor\", ATTRS{idProduct}==\"00d5\"" "$rules"

echo "== Purge"
files=$(for deb in "${debs[@]}"; do dpkg-deb -c "$deb"; done | awk '$1 !~ /^d/ {print substr($6, 2)}')
DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y -qq "${packages[@]}"
left=0
for file in $files; do
  if [ -e "$file" ] || [ -L "$file" ]; then echo "left behind: $file"; left=1; fi
done
[ "$left" -eq 0 ]
echo "Packages installed, ran and purged without a trace."
