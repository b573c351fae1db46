#!/usr/bin/env bash
# Builds and runs every test three times: plain, with AddressSanitizer + UBSan, with ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
presets=("$@")
[ ${#presets[@]} -eq 0 ] && presets=(default asan tsan)
for preset in "${presets[@]}"; do
  echo "== $preset =="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
