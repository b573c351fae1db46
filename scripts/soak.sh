#!/usr/bin/env bash
# The long soak: REQUESTS (default 1000) requests through one service and one window, mixed
# (installed, failed, cancelled, dropped, held then cancelled), then the process's threads,
# open files and resident memory before and after. CI runs the same test with 200.
#   bash scripts/soak.sh [REQUESTS] [BUILD_DIR]
set -euo pipefail
requests="${1:-1000}"
build="${2:-build}"
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
cmake --build "$build" --target faults_soak_test >/dev/null
cd "$build/tests"
QEL_DISPLAY=headless QEL_SOAK_REQUESTS="$requests" ./faults_soak_test
