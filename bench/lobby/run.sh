#!/usr/bin/env bash
# End-to-end benchmark, run by hand: bench/lobby/run.sh [BUILD_DIR] [RUNS]
# What a user would do instead of the lobby: `curl -s -o F URL && bsdtar -xf F -C DIR`, against
# `lobby download URL --package F` with the install into the registry's Path, its extraction on
# 1, 2, 4 and 8 threads (QEL_INSTALL_THREADS), for
#   large  one deflated entry of about 1 GiB
#   many   about 20,000 files of 8 to 64 KiB
# (bench/extract/make_packages.py builds both), served by nginx on 127.0.0.1; beside them a
# two-core row (taskset -c 0,1 on both sides, lobby on its default threads) and the floor: the
# package's tree written from memory on as many threads, each file made without a name and
# linked at its target (qel-write-floor). They are run alternately, RUNS times each (default 5); each run starts
# from an empty download and install directory, removed and synced outside the timing, inside
# the build directory: the project's own file system, the disk users install to
# (BENCH_TMPFS=1: a tmpfs instead, and the output says so). Prints the median wall time of
# each, the range over the runs, the ratio to curl+bsdtar, the median CPU and system time and
# peak resident memory (GNU time). lobby's time includes its window's 300 ms polling.
# Needs nginx (nginx-light), curl, bsdtar (libarchive-tools), python3 and GNU time; build
# BUILD_DIR (default build) in Release. QEL_BENCH_PACKAGES=DIR keeps the built packages in DIR
# for the next run.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../nginx.sh"
build=$(cd "${1:-$here/../../build}" && pwd)
runs=${2:-5}
lobby=$build/bin/lobby
floor=$build/bin/qel-write-floor
nginx=$(command -v nginx || echo /usr/sbin/nginx)
for tool in "$lobby" "$floor" "$nginx" /usr/bin/time curl bsdtar python3 taskset; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done

if [ "${BENCH_TMPFS:-0}" = 1 ]; then
  work=$(mktemp -d /dev/shm/qel-bench-lobby.XXXXXX)
else
  work=$(mktemp -d "$build/qel-bench-lobby.XXXXXX")
fi
nginx_pid=""
cleanup() {
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/www" "$work/nginx" "$work/dl" "$work/games"
packages=${QEL_BENCH_PACKAGES:-$work/www}
mkdir -p "$packages"
python3 "$here/../extract/make_packages.py" "$packages"
[ "$packages" = "$work/www" ] || ln -sf "$packages/large.zip" "$packages/many.zip" "$work/www/"
chmod a+rx "$work" "$work/www" "$packages"
chmod a+r "$packages"/*.zip

start_nginx "$work" "$work/www" many.zip || exit 1

export QEL_REGISTRY=$work/registry.reg QEL_DISPLAY=headless
"$lobby" reg set 'HKCU\Software\qelGame\GamePlaza' Path "$work/games" >/dev/null

fs=$(df --output=fstype "$work/games" | tail -1)
echo "install directory on $fs ($work)$([ "$fs" = tmpfs ] && echo ': a tmpfs, not the disk users install to')"

# One timed run: appends its wall time, CPU time (user + system), peak RSS in KiB and system
# time to FILE.
timed() {  # FILE command...
  local out=$1
  shift
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >"$work/run.log" 2>&1 || { echo "failed: $*" >&2; cat "$work/run.log" >&2; exit 1; }
  awk '{ printf "%s %.2f %s %s\n", $1, $2 + $3, $4, $3 }' "$work/time" >>"$out"
}
installed_whole() {  # what lobby printed, the package
  grep -qx installed "$work/run.log" || { echo "lobby did not install $2.zip:" >&2; cat "$work/run.log" >&2; exit 1; }
  [ "$(find "$work/games" -type f | wc -l)" -eq "$1" ] || { echo "lobby installed a different file count" >&2; exit 1; }
}
fresh() { rm -rf "$work/dl" "$work/games"; mkdir -p "$work/dl" "$work/games"; sync; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
spread() { sort -g | awk '{ v[NR] = $1 } END { printf "%.2f-%.2f", v[1], v[NR] }'; }
column() { cut -d' ' -f"$1" "$2"; }

threads=(1 2 4 8)
echo "load before the runs: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
for package in large many; do
  rows=()
  for n in "${threads[@]}"; do rows+=("lobby-$n" "floor-$n"); done
  rows+=(lobby-2cores curl-2cores curl)
  for row in "${rows[@]}"; do : > "$work/$row.txt"; done
  expected=$(bsdtar -tf "$work/www/$package.zip" | grep -vc '/$')
  get=(sh -c 'curl -s -o "$1" "$2" && bsdtar -xf "$1" -C "$3"' sh "$work/dl/$package.zip" "$url/$package.zip" "$work/games")
  for i in $(seq "$runs"); do
    for n in "${threads[@]}"; do
      fresh
      timed "$work/lobby-$n.txt" env QEL_INSTALL_THREADS="$n" "$lobby" download "$url/$package.zip" --package "$package.zip" --save "$work/dl"
      installed_whole "$expected" "$package"
      fresh
      timed "$work/floor-$n.txt" "$floor" "$work/www/$package.zip" "$work/games" "$n"
    done
    fresh
    timed "$work/lobby-2cores.txt" taskset -c 0,1 "$lobby" download "$url/$package.zip" --package "$package.zip" --save "$work/dl"
    installed_whole "$expected" "$package"
    fresh
    timed "$work/curl-2cores.txt" taskset -c 0,1 "${get[@]}"
    fresh
    timed "$work/curl.txt" "${get[@]}"
  done
  curl_wall=$(column 1 "$work/curl.txt" | median)
  echo "$package.zip ($(du -hL "$work/www/$package.zip" | cut -f1), $expected files) into $fs, $runs runs each, alternating"
  printf '  %-24s %8s %11s %6s %7s %7s %9s\n' "" wall runs ratio cpu sys "peak RSS"
  for row in "${rows[@]}"; do
    file=$work/$row.txt
    case "$row" in
      lobby-*) label="lobby download, ${row#lobby-}" ;;
      floor-*) label="floor, ${row#floor-} threads" ;;
      curl-2cores) label="curl + bsdtar, 2cores" ;;
      curl) label="curl + bsdtar" ;;
    esac
    wall=$(column 1 "$file" | median)
    printf '  %-24s %7.2fs %11s %6.2f %6.2fs %6.2fs %5.1f MiB\n' "$label" "$wall" "$(column 1 "$file" | spread)" \
      "$(awk -v l="$wall" -v c="$curl_wall" 'BEGIN { print l / c }')" "$(column 2 "$file" | median)" \
      "$(column 4 "$file" | median)" "$(awk -v k="$(column 3 "$file" | median)" 'BEGIN { print k / 1024 }')"
  done
  echo "  two cores: lobby download / curl + bsdtar $(awk -v l="$(column 1 "$work/lobby-2cores.txt" | median)" \
    -v c="$(column 1 "$work/curl-2cores.txt" | median)" 'BEGIN { printf "%.2f", l / c }') wall"
done
echo "load after the runs: $(cut -d' ' -f1-3 /proc/loadavg)"
