#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the benchmarks need.
# Idempotent: when everything is present it prints nothing and changes nothing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev libssl-dev ca-certificates
  libminizip-dev zlib1g-dev minizip
  libfreetype-dev libfontconfig-dev libpng-dev
  libcpp-httplib-dev libbrotli-dev
  libsdl2-dev xvfb xauth xdotool x11-utils imagemagick
  fonts-arphic-uming fonts-dejavu-core
  nginx-light unzip zip libarchive-tools curl openssl valgrind time strace python3
  libisal-dev gnuplot-nox
  libcli11-dev dpkg-dev file lintian
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
