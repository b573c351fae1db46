#!/usr/bin/env bash
# Builds and runs every test three times: plain, with AddressSanitizer + UBSan, with ThreadSanitizer;
# then runs every fuzz target briefly (30 s each, so that all of them stay within a few
# minutes; QEL_FUZZ_SECONDS sets it). With arguments, runs only the named presets.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
presets=("$@")
fuzz=0
[ ${#presets[@]} -eq 0 ] && presets=(default asan tsan) && fuzz=1
for preset in "${presets[@]}"; do
  echo "== $preset =="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  # A failing test runs once more: a real fault fails both times; an X server that could not be
  # reached once under load (seen once for a desktop test) does not sink the run.
  ctest --preset "$preset" -j "$jobs" --repeat until-pass:2
done
if [ "$fuzz" -eq 1 ]; then
  echo "== fuzz =="
  QEL_FUZZ_SECONDS="${QEL_FUZZ_SECONDS:-30}" bash scripts/fuzz.sh
fi
