#!/usr/bin/env bash
# Regenerates docs/screenshots/*.png from the real windows: each page of the main window, the
# restore question, each page of the button dialog and the upgrade dialog, in English and
# Japanese, at scale 1 and 2. Uses the build folder "build" (made when missing) and the
# offscreen platform, so it needs no display.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
export CCACHE_BASEDIR=$root
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
cmake --build build -j2 --target tq58n_ui_tests
mkdir -p docs/screenshots
for scale in 1 2; do
  QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=$scale TQ58N_SCREENSHOTS_DIR="$root/docs/screenshots" \
    build/tests/ui/tq58n_ui_tests screenshots >/dev/null
done
ls docs/screenshots
