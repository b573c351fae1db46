#!/usr/bin/env bash
# Builds the project and starts the host program `lobby` in the directory it was called from:
# with no arguments `lobby demo` (which leaves lobby-demo.png there), otherwise lobby with the
# arguments given (bash scripts/run.sh download URL --package F ...).
set -euo pipefail
caller=$(pwd)
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
bash scripts/setup.sh
cmake --preset default >/dev/null
echo "building into build/ (the first time takes a few minutes)" >&2
cmake --build --preset default -j "$(nproc)" >/dev/null
cd "$caller"
exec "$repo/build/bin/lobby" "${@:-demo}"
