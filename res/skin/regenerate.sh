#!/usr/bin/env bash
# Redraws the default skin of the mission window into this folder with the qel-skin tool.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/../.."
cmake -S "$root" -B "$root/build-skin" -DQEL_BUILD_TESTS=OFF -DQEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build-skin" --target qel-skin -j "$(nproc)" >/dev/null
"$root/build-skin/bin/qel-skin" "$here" Default
