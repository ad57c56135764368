#!/usr/bin/env bash
# Builds the Debian packages tq58nctl, tq58n and tq58n-common from the working tree's files
# (tracked and new, not ignored) and checks them: lintian (errors and warnings fail; justified
# warnings are overridden in debian/), desktop-file-validate and appstreamcli. Installs its own
# build dependencies. Safe to run again: every run starts from a fresh copy.
# The packages, .changes and .buildinfo end up in build-deb/ (or $TQ58N_PACKAGE_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$(realpath -m "${TQ58N_PACKAGE_DIR:-build-deb}")

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
tools=(dpkg-dev debhelper lintian desktop-file-utils appstream)
missing=()
for package in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
    || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if ! dpkg-checkbuilddeps debian/control 2>/dev/null; then
  DEBIAN_FRONTEND=noninteractive $sudo apt-get build-dep -y -qq --no-install-recommends ./
fi

# dpkg-buildpackage writes the packages beside the source folder: a copy in build-deb/source
# keeps them (and the build's own files) out of the checkout and its parent.
version=$(dpkg-parsechangelog -S Version)
source_dir=$out/source/tq58n-$version
rm -rf "$out/source"
mkdir -p "$source_dir"
git ls-files -z --cached --others --exclude-standard \
  | while IFS= read -r -d '' file; do [ -f "$file" ] && printf '%s\0' "$file"; done \
  | tar -C "$root" --null -T - -cf - | tar -C "$source_dir" -xf -

# ccache (when there) keeps rebuilds short; debhelper moves HOME, so its folder is given.
if command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR="$source_dir" CCACHE_NOHASHDIR=true
  export CCACHE_DIR=${CCACHE_DIR:-$(ccache -k cache_dir)}
fi
export DEB_BUILD_OPTIONS="parallel=$(nproc) ${DEB_BUILD_OPTIONS:-}"
(cd "$source_dir" && dpkg-buildpackage -us -uc -b)

rm -f "$out"/*.deb "$out"/*.changes "$out"/*.buildinfo
mv "$out"/source/*.deb "$out"/source/*.changes "$out"/source/*.buildinfo "$out"/
changes=$(ls "$out"/tq58n_"${version}"_*.changes)
echo "== Packages in $out"
ls -1 "$out"/*.deb

echo "== lintian"
lintian --fail-on error,warning --display-info "$changes"

echo "== Desktop entries and metainfo"
unpacked=$out/unpacked
rm -rf "$unpacked"
dpkg-deb -x "$(ls "$out"/tq58n_"${version}"_*.deb)" "$unpacked"
desktop-file-validate "$unpacked"/usr/share/applications/*.desktop
desktop-file-validate "$unpacked"/etc/xdg/autostart/*.desktop
appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml
echo "Packages built and checked."
