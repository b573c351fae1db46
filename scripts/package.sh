#!/usr/bin/env bash
# Builds the Debian packages into OUTDIR (default: out/): libqeltransfers1, libqeltransfers-dev
# and qeltransfers-lobby. Installs what the build needs first, as scripts/setup.sh does; builds
# in its own directory (QEL_PACKAGE_BUILD_DIR, default build-package/) for /usr, with Debian's
# build flags and without the tests, so a clean clone is enough.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
out=$(realpath -m "${1:-out}")
build=$(realpath -m "${QEL_PACKAGE_BUILD_DIR:-build-package}")
jobs=${QEL_PACKAGE_JOBS:-$(nproc)}

# The optimisation and hardening flags a Debian package is built with (all of the hardening,
# bindnow included); CMake reads no CPPFLAGS, so they go in front of the compilers' flags. The
# last commit's time stands for every date the build writes.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
export CFLAGS="$CPPFLAGS $CFLAGS" CXXFLAGS="$CPPFLAGS $CXXFLAGS"
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && git rev-parse --git-dir >/dev/null 2>&1; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
  export SOURCE_DATE_EPOCH
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DQEL_BUILD_TESTS=OFF -DQEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target qelTransfers lobby >/dev/null
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
ls "$out"/*.deb
