#!/usr/bin/env bash
# debian_package_test.sh SOURCE WORKDIR VERSION: builds the packages with scripts/package.sh
# (its build directory kept in WORKDIR, so a second run only rebuilds what changed), runs
# lintian on them, checks what each holds, unpacks them into a temporary root and runs lobby
# from there. Touches nothing outside WORKDIR.
set -euo pipefail
source_dir=$1 work=$2 version=$3
mkdir -p "$work"
out=$(mktemp -d "$work/out.XXXXXX")
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

QEL_PACKAGE_BUILD_DIR="$work/build" QEL_PACKAGE_JOBS=${QEL_PACKAGE_JOBS:-2} \
  timeout 600 bash "$source_dir/scripts/package.sh" "$out/debs" >/dev/null || fail "scripts/package.sh failed"

runtime=$out/debs/libqeltransfers1_${version}_amd64.deb
dev=$out/debs/libqeltransfers-dev_${version}_amd64.deb
lobby=$out/debs/qeltransfers-lobby_${version}_amd64.deb
for deb in "$runtime" "$dev" "$lobby"; do [ -f "$deb" ] || fail "no $(basename "$deb")"; done
[ "$(ls "$out/debs" | wc -l)" -eq 3 ] || fail "more than the three packages: $(ls "$out/debs")"

# lintian: no error, and no warning but the one CPack's library package always carries.
report=$(timeout 300 lintian --pedantic "$out"/debs/*.deb 2>/dev/null || true)
echo "$report"
unexpected=$(echo "$report" | grep -E '^[EW]: ' | grep -vE ': maintscript-calls-ldconfig \[post(inst|rm)\]$' || true)
[ -z "$unexpected" ] || fail "lintian: $unexpected"

# What each package holds.
contains() {  # DEB PATTERN...: every pattern matches a line of the package's listing
  local deb=$1 listing
  shift
  listing=$(dpkg-deb -c "$deb" | awk '{ line = $6; for (i = 7; i <= NF; i++) line = line " " $i; print line }')
  for pattern in "$@"; do
    echo "$listing" | grep -Eq "$pattern" || fail "$(basename "$deb") has no $pattern"
  done
}
libdir=usr/lib/x86_64-linux-gnu
contains "$runtime" "^\./$libdir/libqelTransfers\.so\.1 -> libqelTransfers\.so\.$version\$" \
  "^\./$libdir/libqelTransfers\.so\.$version\$" "^\./$libdir/libqelplatform\.so\.1 -> " \
  "^\./usr/share/doc/libqeltransfers1/copyright\$"
contains "$dev" "^\./usr/include/qelTransfers/interface/IDownLoadService\.h\$" \
  "^\./$libdir/pkgconfig/qelTransfers\.pc\$" "^\./$libdir/cmake/qelTransfers/qelTransfersConfig\.cmake\$" \
  "^\./$libdir/libqelTransfers\.so -> libqelTransfers\.so\.1\$" "^\./usr/share/doc/libqeltransfers-dev/copyright\$"
contains "$lobby" '^\./usr/bin/lobby$' '^\./usr/share/man/man1/lobby\.1\.gz$' \
  '^\./usr/share/qelTransfers/skin/img/DefaultSkins\.ini$' '^\./usr/share/doc/qeltransfers-lobby/copyright$'
dpkg-deb -c "$runtime" | grep -q 'libqelTransfers\.so -> ' && fail "the unversioned link belongs to the -dev package"
dpkg-deb -f "$lobby" Depends | grep -q "libqeltransfers1 (= $version)" || fail "lobby does not depend on its module"
dpkg-deb -f "$runtime" Depends | grep -q 'libcurl4' || fail "no dependencies from dpkg-shlibdeps"

# Unpacked into a root of its own, lobby finds its libraries, its module and its skin there.
root=$out/root
for deb in "$runtime" "$dev" "$lobby"; do dpkg-deb -x "$deb" "$root"; done
grep -q "^module=\${libdir}/libqelTransfers\.so\.1\$" "$root/$libdir/pkgconfig/qelTransfers.pc" ||
  fail "the pkg-config file's module is not the soname"
printed=$(cd / && env -u LD_LIBRARY_PATH QEL_DISPLAY=headless timeout 60 "$root/usr/bin/lobby" --version) ||
  fail "lobby --version from the unpacked packages failed"
echo "$printed"
echo "$printed" | grep -qx "lobby $version" || fail "no version line"
echo "$printed" | grep -q '^OriginalFilename "qelTransfers.dll"$' || fail "no version block of the module"
echo "debian packages: ok"
