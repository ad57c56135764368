#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for SECONDS (default 60): scripts/fuzz.sh [SECONDS] [TARGET...]
# Each target starts from its seed corpus in fuzz/corpus (written by the program's own writers,
# see tq58n_fuzz_seeds) and the program's data files; what it learns is kept in
# build-fuzz/corpus. A crash stops the run and leaves its input in build-fuzz/findings.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
case "$seconds" in
  ''|*[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS] [TARGET...]" >&2; exit 2 ;;
esac

scripts/install-deps.sh --fuzz

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/fuzz_*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

# Only the fuzz targets and what they link are built (as scripts/build.sh sets up ccache).
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
CXX=clang++ cmake -S . -B build-fuzz -G Ninja "${launcher[@]}" -DTQ58N_BUILD_FUZZERS=ON \
  -DTQ58N_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]}"

# Extra seeds beside the committed corpus: the shipped INI files, the recorded descriptors.
extra_seeds() {
  case "$1" in
    fuzz_language_ini) echo data/language.ini ;;
    fuzz_keyboard_ini) echo data/keyboard.ini ;;
    fuzz_function_library) echo data/bulitin.ini ;;
    fuzz_report_descriptor)
      fixtures=${TQ58N_DESCRIPTOR_FIXTURES:-../shared/fixtures/hid-descriptors}
      [ -d "$fixtures" ] && echo "$fixtures" ;;
  esac
  return 0
}

mkdir -p build-fuzz/findings
for target in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$target
  mkdir -p "$corpus"
  seeds=()
  [ -d fuzz/corpus/"$target" ] && seeds+=(fuzz/corpus/"$target")
  for extra in $(extra_seeds "$target"); do
    if [ -f "$extra" ]; then
      cp "$extra" "$corpus/"
    else
      seeds+=("$extra")
    fi
  done
  echo "== $target for ${seconds}s"
  build-fuzz/fuzz/"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix=build-fuzz/findings/"$target"- \
    "$corpus" "${seeds[@]}"
done
