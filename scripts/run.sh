#!/usr/bin/env bash
# Builds the project and starts the host program `lobby`: with no arguments `lobby demo`,
# otherwise lobby with the arguments given (bash scripts/run.sh download URL --package F ...).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
echo "building into build/ (the first time takes a few minutes)" >&2
cmake --build --preset default -j "$(nproc)" >/dev/null
exec build/bin/lobby "${@:-demo}"
