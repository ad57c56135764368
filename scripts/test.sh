#!/usr/bin/env bash
# Sets up, builds and runs every test: a normal build, then one with AddressSanitizer and
# UndefinedBehaviorSanitizer. --tsan adds a ThreadSanitizer build running the tests that start
# threads. --wayland installs GNOME Shell and KWin, so that the normal build also runs the
# Wayland focus tests with both. Warnings are errors here.
set -euo pipefail
cd "$(dirname "$0")/.."
tsan=0
deps=()
for arg in "$@"; do
  case "$arg" in
    --tsan) tsan=1 ;;
    --wayland) deps+=(--wayland) ;;
    *) echo "usage: scripts/test.sh [--tsan] [--wayland]" >&2; exit 2 ;;
  esac
done

scripts/install-deps.sh "${deps[@]}"

echo "== Formatting"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

echo "== Normal build"
scripts/build.sh build -DTQ58N_WERROR=ON
ctest --test-dir build --output-on-failure -j "$(nproc)"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
scripts/build.sh build-asan -DTQ58N_WERROR=ON -DTQ58N_SANITIZE=address -DCMAKE_BUILD_TYPE=Debug
# The compositors' tests are about the desktop, not memory: once is enough.
ctest --test-dir build-asan --output-on-failure -j "$(nproc)" -LE wayland

if [ "$tsan" -eq 1 ]; then
  echo "== ThreadSanitizer build"
  scripts/build.sh build-tsan -DTQ58N_WERROR=ON -DTQ58N_SANITIZE=thread -DCMAKE_BUILD_TYPE=Debug
  ctest --test-dir build-tsan --output-on-failure -L threads
fi
