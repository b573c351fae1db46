#!/usr/bin/env bash
# Builds and runs every test three times: plain, with AddressSanitizer + UBSan, with ThreadSanitizer
# (the Debian packages' test with the plain build only);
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
  # Every test once; the desktop tests, which drive an X server and its tools from outside,
  # run once more when they fail: a real fault fails both times. The Debian packages (label
  # package) build with their own flags, so only the default preset runs their test.
  failed=0
  skip=desktop
  [ "$preset" != default ] && skip="desktop|package"
  ctest --preset "$preset" -j "$jobs" -LE "$skip" || failed=1
  ctest --preset "$preset" -j "$jobs" -L desktop --repeat until-pass:2 || failed=1
  [ "$failed" -eq 0 ]
done
if [ "$fuzz" -eq 1 ]; then
  echo "== fuzz =="
  QEL_FUZZ_SECONDS="${QEL_FUZZ_SECONDS:-30}" bash scripts/fuzz.sh
fi
