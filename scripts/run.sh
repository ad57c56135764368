#!/usr/bin/env bash
# Sets up, builds and runs the program: on a desktop (DISPLAY or WAYLAND_DISPLAY set) the tray
# application tq58n, else tq58nctl's view of the mouse's whole configuration; in both the real
# mouse when one is plugged in, else the virtual one. With arguments, runs tq58nctl with them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
tool=build/src/cli/tq58nctl
if [ $# -gt 0 ]; then
  cmake --build build --target tq58nctl
  exec "$tool" "$@"
fi
desktop=0
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then desktop=1; fi
if [ "$desktop" -eq 1 ]; then
  cmake --build build --target tq58nctl tq58n
else
  cmake --build build --target tq58nctl
fi
virtual=()
if ! "$tool" list >/dev/null 2>&1; then
  echo "No mouse plugged in: using the virtual mouse." >&2
  virtual=(--virtual-mouse)
fi
if [ "$desktop" -eq 1 ]; then
  exec build/src/ui/tq58n "${virtual[@]}"
fi
exec "$tool" "${virtual[@]}" show
