#!/usr/bin/env bash
# Sets up, builds and runs tq58nctl. With arguments they are passed on as they are; without,
# it shows the mouse's whole configuration: the real mouse when one is plugged in, else the virtual one.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target tq58nctl
tool=build/src/cli/tq58nctl
if [ $# -gt 0 ]; then
  exec "$tool" "$@"
fi
if "$tool" list >/dev/null 2>&1; then
  exec "$tool" show
fi
echo "No mouse plugged in: using the virtual mouse." >&2
exec "$tool" --virtual-mouse show
