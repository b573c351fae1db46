#!/usr/bin/env bash
# Builds the project and starts the host program `lobby` with any arguments given.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
if [ -x build/bin/lobby ]; then
  exec build/bin/lobby "$@"
fi
echo "built everything into build/ (bin/ and lib/); the host program lobby is not part of this build yet"
